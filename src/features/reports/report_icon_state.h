#pragma once

#include <QIcon>
#include <QPainter>

#include <functional>

// A report screen's mark: 13 by 13 points of black line drawn by draw, sharp on a screen of
// twice the pixels; the shell tints it.
QIcon reportLineIcon(const std::function<void(QPainter&)>& draw, double penWidth = 1.4);
