#pragma once

#include "ui/theme/theme_mode.h"

#include <QPalette>
#include <QString>

class QApplication;

// One complete look: the palette every widget inherits and the style sheet that gives
// cards, buttons, fields, menus, tables and dialogs their square, thin-bordered form.
struct AppTheme {
    QPalette palette;
    QString styleSheet;

    static AppTheme light();
    static AppTheme dark();
    // Light for ThemeMode::Light, dark for everything else.
    static AppTheme forMode(ThemeMode mode);
};

// Puts the theme of mode on the whole application.
void applyTheme(QApplication& application, ThemeMode mode);
