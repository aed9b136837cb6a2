#pragma once

#include "domain/parties/quick_create.h"

#include "ui/widgets/quick_create_dialog.h"

#include <QVariant>

#include <functional>
#include <optional>

class QLineEdit;
class QTextEdit;

// Collects and checks the names of one master-data record; the caller's operation writes it
// and returns the stored row. Checks no rights: callers open it only for users who may add.
class CreateMasterDataDialog : public QuickCreateDialog {
    Q_OBJECT
public:
    using OnCreate = std::function<QVariant(const MasterDataNames& names)>;

    CreateMasterDataDialog(MasterDataType type, OnCreate onCreate, QWidget* parent = nullptr);

    using QDialog::show;
    // What onCreate returned, or none when the dialog was closed without creating.
    static std::optional<QVariant> show(QWidget* context, OnCreate onCreate, MasterDataType type);

    const std::optional<QVariant>& created() const { return m_created; }
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnCreate m_onCreate;
    QLineEdit* m_nameEn = nullptr;
    QLineEdit* m_nameAr = nullptr;
    QTextEdit* m_description = nullptr;
    std::optional<QVariant> m_created;
};
