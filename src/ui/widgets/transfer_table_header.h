#pragma once

#include <QLabel>

// A column heading of the warehouse-transfer table: small bold muted text, slightly spaced.
class TransferTableHeader : public QLabel {
    Q_OBJECT

public:
    TransferTableHeader(const QString& label, bool rightAligned, QWidget* parent = nullptr);
};
