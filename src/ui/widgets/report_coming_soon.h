#pragma once

#include <QWidget>

class QLabel;

// Where a report has nothing to show yet (until an invoice is chosen, say): an hourglass in an
// amber circle and a message, centred in the space given.
class ReportComingSoon : public QWidget {
    Q_OBJECT
public:
    explicit ReportComingSoon(const QString& message, QWidget* parent = nullptr);
    QString message() const;

private:
    QLabel* m_message = nullptr;
};
