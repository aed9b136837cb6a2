#pragma once

#include "features/gl/journal_screen_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class JournalEditDialog;
class JournalVoucherCard;
class QScrollArea;
class QVBoxLayout;

// The lines of one entry that cannot be edited here, with why: a document's entry belongs to
// its document, a compound one is no two-sided voucher.
class JournalReadOnlyDialog : public QDialog {
    Q_OBJECT
public:
    JournalReadOnlyDialog(const JournalWithLines& entry, const JournalPalette& palette, const std::vector<Currency>& currencies,
                          QWidget* parent = nullptr);
};

// The journal screen of the journal hub: in voucher mode the working year's journal vouchers
// (or a closed year's, read-only), in book mode a page of the journal book with its filters.
class JournalScreen : public QWidget {
    Q_OBJECT
public:
    JournalScreen(GlEnvironment env, bool bookMode, QWidget* parent = nullptr);
    ~JournalScreen() override;

    JournalScreenState& state() { return m_state; }
    bool bookMode() const { return m_state.bookMode(); }
    // Draws the state again; the screen does so after each change of its own.
    void render();
    // The start: what the first frame triggers, callable by tests.
    void start();
    void openEntry(const JournalWithLines& entry);
    QDialog* readOnlyDialog() const { return m_readOnly; }
    JournalEditDialog* editDialog() const;
    // An editable voucher outside closed years with both legs opens the edit dialog; otherwise
    // the reason is shown and nothing opens.
    void showEditEntryDialog(const JournalWithLines& entry);

    // What the edit dialog asks of the world; tests answer in their place.
    std::function<bool(QWidget* parent)> confirmDelete;
    std::function<void(QWidget* parent, const JournalVoucherValues& values)> previewVoucher;
    std::function<void(QWidget* parent, const QString& defaultNote)> openReminder;
    // The edit dialog's calendars; none keeps the standard pickers.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickEditDate;
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickEditHijriDate;
    // The voucher form on screen; none in book mode and while a closed year is chosen.
    JournalVoucherCard* form() const { return m_form; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildList(int width, const std::vector<Currency>& currencies);
    QWidget* buildHeader(bool narrow, QWidget* parent);
    QWidget* buildBookFilters(bool narrow, QWidget* parent);
    bool dark() const;
    void refreshFiscalYears();

    JournalScreenState m_state;
    QVBoxLayout* m_root = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QDialog> m_readOnly;
    QPointer<QDialog> m_edit;
    JournalVoucherCard* m_form = nullptr;
    bool m_focusFormAfterRender = false;
    bool m_started = false;
    int m_renderedNarrow = -1;
};

// "/journal": the voucher tab and the journal book tab.
class JournalHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit JournalHubScreen(GlEnvironment env, QWidget* parent = nullptr);
};
