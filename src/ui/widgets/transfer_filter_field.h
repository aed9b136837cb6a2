#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// A filter of the warehouse-transfer screen: a small muted label over a framed box that
// holds the filter's control.
class TransferFilterField : public QWidget {
    Q_OBJECT

public:
    TransferFilterField(const QString& label, QWidget* content, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QFrame* box() const { return m_box; }

private:
    QLabel* m_label;
    QFrame* m_box;
};
