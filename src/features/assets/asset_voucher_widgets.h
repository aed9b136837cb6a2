#pragma once

#include "database/schema_accounting.h"
#include "database/schema_fixed_assets.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <exception>
#include <vector>

class AppDatabase;
class SearchablePickerField;
class QColor;

class DepotTextField;
class HrDateField;
class QDateTime;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The head of a voucher form: the title, then the back button; no back action disables it
// (the tabs give none while a save runs).
class VoucherFormHeader : public QWidget {
    Q_OBJECT
public:
    VoucherFormHeader(const QString& title, std::function<void()> back, QWidget* parent = nullptr);
    QPushButton* backButton() const { return m_back; }

private:
    QPushButton* m_back;
};

// The foot of a voucher form: save as a draft and save and post. While saving both are off
// and the post button shows its ring; a missing action leaves its button off.
class VoucherSaveBar : public QWidget {
    Q_OBJECT
public:
    VoucherSaveBar(bool saving, std::function<void()> onDraft, std::function<void()> onPost, QWidget* parent = nullptr);
    QPushButton* draftButton() const { return m_draft; }
    QPushButton* postButton() const { return m_post; }

private:
    QPushButton* m_draft;
    QPushButton* m_post;
};

// A line of figures (a date, an amount) set at the reading start of the window's direction: their
// own text reads left to right, which would otherwise set them at the left of a Dari screen.
void alignAtReadingStart(QLabel* label);

// The status as a pill: "voucherPosted" in the accent, anything else "voucherDraft" muted.
QLabel* voucherStatusTag(const QString& status, QWidget* parent);

// A status as a pill: its text bold in its colour on the colour at 12%.
QLabel* assetPill(const QString& text, const QColor& colour, QWidget* parent);
// The register's status: "active" green, "disposed" red, any other "registered" muted.
QLabel* assetStatusTag(const QString& status, QWidget* parent);

// The text of a failure: a refusal's own in the user's language, else the failure's text; it is
// logged under "Assets".
QString assetFailureText(const std::exception_ptr& error);

// A column of the fixed-asset lists' wide table: a fixed width, or 0 to share the room by weight.
struct AssetColumn {
    QString headerKey;
    int width = 0;
    int weight = 1;
    Qt::Alignment alignment = Qt::AlignLeading;
};
// A bordered table with its heading row on the alternate surface; each row holds one widget a
// column, which the table takes.
QWidget* assetTable(const std::vector<AssetColumn>& columns, const std::vector<std::vector<QWidget*>>& rows, QWidget* parent);

// A pick among named rows (id, name): the field reads the name, any part of it finds the row,
// and a choice is stored in chosen. An id not among them leaves the field empty. noneFound is the
// text when nothing matches ("noResults" when empty).
struct AssetNamedChoice {
    QString id;
    QString name;
};
SearchablePickerField* assetNamePicker(const QString& objectName, const QString& hint, std::vector<AssetNamedChoice> items,
                                       std::optional<QString>* chosen, QWidget* parent, const QString& noneFound = {});

// A chart account as its pickers show it: code " · " name, a standard name in the interface language.
QString coaLabel(const CoaAccount& account);
// A ledger of the chart as a form picks it: coaLabel, found by any part; a choice is stored in
// chosen, clearing the field takes it away. An id not among the ledgers leaves the field empty.
SearchablePickerField* voucherLedgerPicker(const QString& objectName, const QString& hint, std::vector<CoaAccount> ledgers,
                                           std::optional<QString>* chosen, QWidget* parent);

// A voucher line's asset: a picker over the assets of status offered (prefix + "Asset"); a line
// keeping an asset of another status shows it read-only with its status (prefix + "KeptAsset"),
// so what is saved is what is seen. onChosen takes the asset picked.
QWidget* voucherLineAsset(const QString& prefix, const std::vector<FixedAsset>& assets, const QString& offered,
                          const std::optional<QString>& chosenId, std::function<void(const FixedAsset&)> onChosen, QWidget* parent);

// The parts every voucher form repeats. The hint under the head, muted.
QLabel* voucherFormHint(const QString& key, QWidget* parent);
// The voucher date: a choice takes its day and keeps the time; an empty answer keeps the date.
HrDateField* voucherDateField(const QString& objectName, QDateTime* date, QWidget* parent);
// The number the form proposes, read-only.
DepotTextField* voucherNumberField(const QString& objectName, const QString& hint, const QString& number, QWidget* parent);
// A line's remove cross and the form's "addLine", both off while saving.
QToolButton* voucherRemoveLineButton(const QString& objectName, bool saving, std::function<void()> remove, QWidget* parent);
QPushButton* voucherAddLineButton(const QString& objectName, bool saving, std::function<void()> add, QWidget* parent);
// The narration as typed into narration, then the save bar, ending the form's page.
void addVoucherFormFoot(QVBoxLayout* page, const QString& objectName, QString* narration, bool saving, std::function<void()> onDraft,
                        std::function<void()> onPost, QWidget* parent);
