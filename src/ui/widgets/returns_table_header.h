#pragma once

#include <QLabel>

// A column heading of the sales-returns list; the owner gives it flex() as its stretch.
class ReturnsTableHeader : public QLabel {
    Q_OBJECT

public:
    ReturnsTableHeader(const QString& label, int flex, bool rightAligned, QWidget* parent = nullptr);

    int flex() const { return m_flex; }

private:
    int m_flex;
};
