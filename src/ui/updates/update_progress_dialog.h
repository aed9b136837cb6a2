#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress of an update: the download's fraction, then the installation. It cannot be
// dismissed while it runs.
class UpdateProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateProgressDialog(QWidget* parent = nullptr);

    // A fraction of 1 means the download is complete and the installation runs.
    void setFraction(double fraction);
    bool installing() const { return m_installing; }
    QLabel* stageLabel() const { return m_stage; }
    QLabel* percentLabel() const { return m_percent; }
    QProgressBar* bar() const { return m_bar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_installing = false;
    QLabel* m_stage = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
};
