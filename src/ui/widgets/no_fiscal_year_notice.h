#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

// Fills a dashboard or report body while fiscal years exist but none is the working year, and
// sends the user to the accounts hub where a year can be opened.
class NoFiscalYearNotice : public QWidget {
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& location)>;

    // navigate defaults to the workspace router.
    explicit NoFiscalYearNotice(Navigate navigate = {}, QWidget* parent = nullptr);

    QPushButton* fiscalYearButton() const { return m_button; }

private:
    Navigate m_navigate;
    QPushButton* m_button = nullptr;
};
