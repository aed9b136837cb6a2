#pragma once

#include <QStringList>
#include <QWidget>

class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The frame of the registration and set-up screens: from 900 px a green panel with the logo,
// a title, a tagline and three feature lines beside the form (5 : 4); narrower, the logo and
// a short title above the form. The form column is at most 400 px wide.
class WelcomePage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString wideTitle;
        QString tagline;
        QStringList features;
        QString narrowTitle;
    };
    WelcomePage(const Texts& texts, QWidget* parent = nullptr);

    bool isWideLayout() const { return m_wide; }

protected:
    // The form column; the screen adds its fields here.
    QWidget* formBox() const { return m_formBox; }
    QVBoxLayout* formLayout() const;
    // A labelled one-line field at the end of the form.
    QLineEdit* addField(const QString& name, const QString& label, const QString& hint);
    // The 44 px main button and the progress bar that stands in for it while its work runs.
    QPushButton* addSubmit(const QString& text, QProgressBar** spinner);
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    bool m_wide = false;
    QFrame* m_sidePanel = nullptr;
    QWidget* m_narrowHeader = nullptr;
    QWidget* m_formBox = nullptr;
};
