/*
 * Collects an English name, a Pashto name and a description and passes them to the caller's
 * onCreate. Enter moves from the first name to the second and on to the description, where it
 * saves; the create button saves too. save gives submit two steps: a check that returns an error
 * text or none, and a write that puts the new row in m_created. show wraps this in one blocking
 * call.
 */
#include "ui/widgets/create_master_data_dialog.h"

#include "base/localization/translate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

CreateMasterDataDialog::CreateMasterDataDialog(MasterDataType type, OnCreate onCreate, QWidget* parent)
    : QuickCreateDialog(kv::t(QStringLiteral("createNamed"), QStringLiteral("Create {name}"),
                              {{QStringLiteral("name"), masterDataTypeLabel(type)}}),
                        480, parent)
    , m_onCreate(std::move(onCreate))
{
    m_nameEn = new QLineEdit(this);
    m_nameEn->setObjectName(QStringLiteral("nameEn"));
    m_nameEn->setPlaceholderText(
        kv::t(QStringLiteral("masterDataNameExample"), QStringLiteral("e.g. Electronics, Kilogram, Nike")));
    m_nameAr = new QLineEdit(this);
    m_nameAr->setObjectName(QStringLiteral("nameAr"));
    m_nameAr->setPlaceholderText(QStringLiteral("نام په پشتو"));
    m_description = new QTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(kv::t(QStringLiteral("anyAdditionalDetails"), QStringLiteral("Any additional details…")));
    m_description->setAcceptRichText(false);
    // Two text lines plus 14 pixels: with a line spacing of 16 the box is 46 pixels high.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 14);
    m_description->installEventFilter(this);
    QVBoxLayout* fields = body();
    fields->addWidget(new QLabel(kv::t(QStringLiteral("nameEnglishRequiredLabel"), QStringLiteral("Name (English) *")), this));
    fields->addWidget(m_nameEn);
    fields->addWidget(new QLabel(kv::t(QStringLiteral("namePashtoOptional"), QStringLiteral("Name (Pashto) (optional)")), this));
    fields->addWidget(m_nameAr);
    fields->addWidget(new QLabel(kv::t(QStringLiteral("descriptionOptional"), QStringLiteral("Description (optional)")), this));
    fields->addWidget(m_description);
    setFirstField(m_nameEn);
    connect(m_nameEn, &QLineEdit::returnPressed, this, [this] { m_nameAr->setFocus(); });
    connect(m_nameAr, &QLineEdit::returnPressed, this, [this] { m_description->setFocus(); });
    connect(createButton(), &QPushButton::clicked, this, &CreateMasterDataDialog::save);
}

// A text edit would take Enter as a line break, so the key is caught before it gets there. While a
// save is running it is swallowed without starting another. Modifiers are not looked at, so
// Shift+Enter saves as well.
bool CreateMasterDataDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_description && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!isSaving())
                save();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CreateMasterDataDialog::save()
{
    // Both steps hold names by reference: the check fills it and the write reads it. submit must
    // therefore run them before it returns, and the write only after a check without an error,
    // since *names needs a value.
    std::optional<MasterDataNames> names;
    submit(
        [&]() -> std::optional<QString> {
            names = masterDataNames(m_nameEn->text(), m_nameAr->text(), m_description->toPlainText());
            if (!names)
                return kv::t(QStringLiteral("nameEnglishRequired"), QStringLiteral("Name in English is required"));
            return std::nullopt;
        },
        [&] { m_created = m_onCreate(*names); });
}

std::optional<QVariant> CreateMasterDataDialog::show(QWidget* context, OnCreate onCreate, MasterDataType type)
{
    CreateMasterDataDialog dialog(type, std::move(onCreate), context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog lives on the stack, so the row is copied out before it is destroyed.
    return dialog.created();
}
