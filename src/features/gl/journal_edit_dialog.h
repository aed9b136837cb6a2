#pragma once

#include "features/gl/journal_edit_state.h"

#include <QDialog>

#include <functional>
#include <memory>

class AccountPickerField;
class CurrencyChipPicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The edit dialog of a posted voucher: both legs with their currencies, the rate either way
// round and the difference while the currencies differ, the date in both calendars and the
// narration; update, verify, delete, a reminder and the PDF; who created, updated and verified.
class JournalEditDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // Runs after a write, when the screen should read its list again.
        std::function<void()> onChanged;
        // The voucher preview; a failure reaches the caller.
        std::function<void(QWidget* parent, const JournalVoucherValues& values)> preview;
        // The delete question; true only on confirm.
        std::function<bool(QWidget* parent)> confirmDelete;
        // The reminder dialog with its default note.
        std::function<void(QWidget* parent, const QString& note)> remind;
        std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickDate;
        std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickHijriDate;
    };

    JournalEditDialog(JournalScreenState& screen, std::unique_ptr<JournalEditState> state, const JournalPalette& palette,
                      Hooks hooks, QWidget* parent = nullptr);
    ~JournalEditDialog() override;

    JournalEditState& state() { return *m_state; }
    void doUpdate();
    void doToggleVerified();
    void doDelete();
    void doPreviewPdf();
    void remind();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void refresh();
    QWidget* buildHeader(bool narrow);
    QWidget* buildFields(bool narrow);
    QWidget* buildActions();
    QWidget* buildAudit();
    QWidget* auditChip(const QDateTime& moment, const QString& labelKey, QRgb color, const std::optional<QString>& userId);
    QToolButton* editRateOpButton(const QString& label, bool multiply);
    void setDay(const QDate& day);

    JournalScreenState& m_screen;
    std::unique_ptr<JournalEditState> m_state;
    JournalPalette m_palette;
    Hooks m_hooks;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    int m_builtNarrow = -1;

    QToolButton* m_verified = nullptr;
    QPushButton* m_date = nullptr;
    QPushButton* m_hijri = nullptr;
    AccountPickerField* m_debitAccount = nullptr;
    AccountPickerField* m_creditAccount = nullptr;
    CurrencyChipPicker* m_debitCurrency = nullptr;
    CurrencyChipPicker* m_creditCurrency = nullptr;
    QLineEdit* m_debitAmount = nullptr;
    QLineEdit* m_creditAmount = nullptr;
    QLineEdit* m_rate = nullptr;
    QToolButton* m_multiply = nullptr;
    QToolButton* m_divide = nullptr;
    QLabel* m_rateHint = nullptr;
    QWidget* m_rateField = nullptr;
    QWidget* m_differenceField = nullptr;
    QLabel* m_differenceLabel = nullptr;
    QLabel* m_difference = nullptr;
    QLineEdit* m_narration = nullptr;
    QCheckBox* m_print = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QWidget* m_audit = nullptr;
};
