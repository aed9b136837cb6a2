#pragma once

#include "ui/shell/form_shortcuts.h"
#include "ui/state/account_dropdown_state.h"
#include "ui/state/document_editor_state.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CurrencyChipPicker;
class CurrencyConversionPreview;
class HijriDateLine;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SearchableAccountDropdown;
struct SearchableAccountDropdownOptions;

// How an editor's choice buttons and its save button look.
struct DocumentEditorLook {
    QString chosenCss;
    QString unchosenCss;
    // The create button while a save runs.
    QString savingCss;
};

// The parts both invoice editors draw: the date with its Solar Hijri line, the currency, the
// party picker and its "+ new", the remarks, the invoice discount and the totals, the payment
// method, the paid amount, the bank account and the credit, the create button, the page that
// scrolls under the form's shortcuts. An editor lays these out its own way, adds what only it
// has and draws that in drawOwn().
class DocumentEditorView : public QWidget {
    Q_OBJECT
public:
    ~DocumentEditorView() override;

    FormShortcuts* shortcuts() const { return m_shortcuts; }
    QPushButton* createButton() const { return m_create; }

    // Redraws every figure from the state; the entries keep their focus.
    void refresh();

protected:
    // What a typed entry takes: any text, a number (the keyboard hint only), or a number the
    // field holds to 0 and above.
    enum class Entry { text, number, boundedNumber };

    DocumentEditorView(DocumentEditorLook look, std::function<void()> onClose, std::function<void(const QString&)> onSaved,
                       QWidget* parent);

    // The editor's state, given once it exists and before any part is built.
    void attach(DocumentEditorState& state);
    // The grid, which draws the state, goes while the state is still there; then the state
    // answers no more callbacks into a half-destroyed widget.
    void detach(QWidget* grid);

    QLineEdit* textField(const QString& text, const QString& hint, Entry kind,
                         const std::function<void(const QString&)>& onEdited);
    // The Gregorian day with its picker, the Solar Hijri line beneath. A typed day keeps the
    // time of the state's date, or starts at midnight.
    QWidget* buildDateField(const QString& objectName, bool keepsTime);
    CurrencyChipPicker* buildCurrencyPicker();
    SearchableAccountDropdown* buildPartyPicker(const SearchableAccountDropdownOptions& options, const QString& objectName,
                                                std::function<void(const std::optional<QString>&)> choose);
    QToolButton* buildNewPartyLink(const QString& objectName, std::function<void()> open);
    QLineEdit* buildNotes(const QString& hint, const QString& objectName);
    // The title, the editor's own actions, the print preview and the close button in one row.
    QWidget* buildTitleRow(const QString& title, const QString& objectName, const QList<QWidget*>& actions = {});
    // The "Items" caption and its hint above the grid.
    QHBoxLayout* buildItemsHeading(const QString& hint);
    QFrame* buildTotalsFrame();
    // The toggle between a flat and a percentage invoice discount, the amount it takes and the
    // typed value.
    void buildDiscountParts(Entry kind);
    void buildTotalParts();
    void buildMethodButtons(QBoxLayout* into);
    QLineEdit* buildPaidField(const QString& hint, const QString& objectName, Entry kind);
    QComboBox* buildBankPicker();
    QWidget* buildCreditRow();
    QPushButton* buildCreateButton();
    // The column of a new page, in which the editor stacks its parts.
    static QVBoxLayout* pageColumn(const QString& objectName);
    // The page in a scroll area under the form's shortcuts, filling the view.
    void setPage(QWidget* page, FormShortcuts::Actions actions);

    // Date and currency first, then the party and the rest: in one row with the shares given,
    // or date and currency side by side over the next two blocks (two shares to one), and a
    // fifth block alone below them.
    static void arrangeHeader(QGridLayout* grid, const QList<QWidget*>& blocks, bool oneRow, const QList<int>& shares);
    void markChosen(QPushButton* button, bool chosen) const;
    // The date field and its Solar Hijri line show the editor's date (an edit brings its own).
    void showDate();
    // The party picker takes the focus after the frame, while the view is shown and `still` holds.
    void focusPartyLater(std::function<bool()> still = {});
    void save();

    // What only the editor draws, after the shared parts.
    virtual void drawOwn() = 0;
    virtual QString createLabel() const = 0;

    std::function<void()> m_onClose;
    FormShortcuts* m_shortcuts = nullptr;

    QLabel* m_title = nullptr;

    QDateEdit* m_date = nullptr;
    HijriDateLine* m_hijri = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    SearchableAccountDropdown* m_partyPicker = nullptr;
    QLineEdit* m_notes = nullptr;

    QLabel* m_subtotal = nullptr;
    QToolButton* m_discountMode = nullptr;
    QLabel* m_discountAmount = nullptr;
    QLineEdit* m_discount = nullptr;
    QWidget* m_vatRow = nullptr;
    QLabel* m_vat = nullptr;
    QLabel* m_total = nullptr;
    CurrencyConversionPreview* m_conversion = nullptr;

    QPushButton* m_cash = nullptr;
    QPushButton* m_bank = nullptr;
    QLineEdit* m_paid = nullptr;
    QComboBox* m_bankPicker = nullptr;
    QWidget* m_changeRow = nullptr;
    QLabel* m_change = nullptr;
    QWidget* m_creditRow = nullptr;
    QLabel* m_creditMessage = nullptr;
    QLabel* m_credit = nullptr;
    QPushButton* m_create = nullptr;

private:
    DocumentEditorState& editor() const { return *m_editor; }

    DocumentEditorLook m_look;
    std::function<void(const QString&)> m_onSaved;
    DocumentEditorState* m_editor = nullptr;
    QList<PickableAccount> m_shownParties;
};
