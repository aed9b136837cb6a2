#pragma once

class QApplication;
class QStyle;

// The application's style, except that in a right-to-left interface no accelerator letter is
// underlined: Qt's own dialogs mark one letter of their Dari words ("&نام"), and the underline
// breaks the joining of the letters ("نـام"). The accelerators still answer to Alt.
QStyle* styleWithoutRightToLeftUnderlines(QStyle* base);
void dropRightToLeftShortcutUnderlines(QApplication& application);
