#pragma once

#include <QDate>
#include <QWidget>

// Today in the Solar Hijri, lunar Hijri and Gregorian calendars, side by side.
class HeaderCalendarsView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderCalendarsView(const QDate& today, QWidget* parent = nullptr);
};
