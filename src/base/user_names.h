#pragma once

#include <QString>

#include <functional>

// The name a new business offers its administrator: the interface language's word for the
// role ("Admin", "مدیر سیستم").
QString defaultAdminName();
// A user's name as shown on screen and on paper: the English word every business was once given
// for its administrator ("Admin") in the interface language, any other name as it was typed.
QString shownUserName(const QString& stored);
// The same with the texts a report took with it: a worker reads no interface text.
QString shownUserName(const QString& stored, const std::function<QString(const QString& key)>& tr);
