#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// Small pieces the sign-in, set-up, roles and staff screens draw alike.

// Registration, set-up, roles and staff use their wide layout from this width on.
inline constexpr int kUsersWideFrom = 900;
inline bool isWideWidth(int width)
{
    return width >= kUsersWideFrom;
}

// The eye at the end of a password field: open while the text is hidden, struck out while shown.
QIcon eyeIcon(bool textShown);
// The filled green button of the screens' main action.
QString primaryButtonStyle();
// A progress bar without end, standing in for a button while its work runs.
QProgressBar* busyIndicator(QWidget* parent, int height);
// A green circle with a letter 0.4 times its size.
QLabel* avatarLabel(const QString& letter, int size, QWidget* parent);
// A white till on transparent ground, for logos when the icon image is missing.
QPixmap posGlyph(int size);
// A bold field label in the muted colour.
QLabel* fieldLabel(const QString& text, QWidget* parent);
// The red message under a field; hidden while empty.
QLabel* fieldError(QWidget* parent);
void showFieldError(QLabel* label, const QString& text);
