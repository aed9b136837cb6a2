#pragma once

#include "base/page_slice.h"
#include "base/perm_action.h"
#include "features/assets/asset_acquisition_state.h"
#include "features/assets/assets_environment.h"
#include "session/background_reader.h"
#include "ui/state/list_frame_reader.h"

#include <QColor>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppDatabase;
class ListFrame;
class QVBoxLayout;
struct ListFrameHeader;

// What the fixed-asset tabs share: a list frame over the reader of their tables, the rights of
// their module, the list drawn as a table on a wide window and as lines on a narrow one, a read
// failure shown above the rows, the question before closing a filled form, and saves and deletes
// whose failures are shown and logged while the list or form stays as it was.
class AssetTabBase : public QWidget {
    Q_OBJECT
public:
    const QString& module() const { return m_module; }
    bool formOpen() const { return m_formOpen; }
    bool saving() const { return m_saving; }

protected:
    AssetTabBase(AssetsEnvironment env, QString module, const QString& name, QSet<QString> tables, QWidget* parent);
    ~AssetTabBase() override;

    virtual void load() = 0;
    virtual void render() = 0;
    // The form holds what the user typed since it was opened.
    virtual bool holdsInput() const = 0;

    bool may(PermAction action) const;
    // guardPermission of the action in the tab's module (it tells the user when refused).
    bool guard(PermAction action) const;
    bool wide() const { return m_wide; }
    AppDatabase* database() const;

    // One page through the list's reader: onPage takes it; a failure is kept and shown.
    template <class Filter, class LoadPage, class OnPage>
    void loadList(const Filter& filter, int page, LoadPage loadPage, OnPage onPage)
    {
        if (!m_reader)
            return;
        m_reader->load(
            filter, page, loadPage,
            [this, onPage](auto read) {
                m_failure.clear();
                onPage(std::move(read));
                if (!m_formOpen)
                    render();
            },
            [this](const QString& error) { listFailed(error); });
    }

    // The list page's head (the add button when given and offered) and the failure line;
    // answers the content's layout.
    QVBoxLayout* beginList(const QString& name, ListFrameHeader parts, QPushButton* add);
    // The list's green "add" that opens the form on a later turn; none without the add right.
    QPushButton* addButton(const QString& name, std::function<void()> open);
    // The empty text, centred and muted, that ends the content.
    void endEmptyList(QVBoxLayout* layout, const QString& key, const QString& name);
    // The rows, then the pager when the list needs one, and the content ends.
    template <class T>
    void endList(QVBoxLayout* layout, QWidget* rows, const PageSlice<T>& slice, std::function<void(int)> onPage)
    {
        placeRows(layout, rows, slice.needsPager() ? listPager(slice.page, slice.pageCount, slice.total, std::move(onPage), layout) : nullptr);
    }

    // A voucher tab's list: number, status, date and total, with edit on drafts and delete;
    // names start with prefix ("assetAcquisition": "assetAcquisitionAdd", "…Empty").
    struct VoucherListParts {
        QString prefix;
        QString titleKey;
        QString symbol;
        std::function<void()> add;
        std::function<void(const AssetVoucher&)> edit;
        std::function<void(const AssetVoucher&)> remove;
        // The second line's figure after the date and its colour; none shows the total, muted.
        std::function<std::pair<QString, QColor>(const AssetVoucher&)> figure;
    };
    void renderVoucherList(AssetVoucherListState& state, const VoucherListParts& parts);

    // Shows the list page again (the form page goes) and draws it.
    void showListPage();
    // The tables a voucher list re-reads on.
    static QSet<QString> voucherTables();
    // The voucher list's page through the list's reader into state.
    void loadVouchers(AssetVoucherListState& state);
    // The base currency's symbol, empty when it cannot be read; on the reading thread.
    static QString baseSymbolOrEmpty(AppDatabase& db, const QString& tenantId);
    // After fresh choices: then, or without one the list drawn again.
    void choicesRead(const std::function<void()>& then);
    // What a voucher form chooses from, read again before it opens; nothing by default.
    virtual void refreshChoices(std::function<void()> then) { then(); }
    // Opens a voucher form: read runs on the tab's database (a failure is shown and the list
    // stays), the choices are read again, then start fills the form and it is drawn.
    void openVoucherForm(const std::function<void(AppDatabase&)>& read, std::function<void()> start);
    // Back to the list, unless a save runs.
    void closeVoucherForm()
    {
        if (!m_saving)
            showListPage();
    }
    // A save or a delete: runs on the tab's database; its refusal or failure is shown and logged.
    // Answers whether it went through.
    bool attempt(const std::function<void(AppDatabase&)>& action);
    // A delete after the question: the right is checked first, then the user confirms.
    bool confirmDelete();
    // The form's save: the add or edit right, then the write while the tab is saving; on success
    // the push, the notice doneKey and then. A refusal leaves the form with what was typed.
    void saveForm(bool editing, const std::function<void(AppDatabase&)>& write, const QString& doneKey,
                  const std::function<void()>& then);
    // A row's delete after the question, then the push and the notice doneKey.
    void deleteRow(const std::function<void(AppDatabase&)>& remove, const QString& doneKey);

    // A read beside the list's own (its reader delivers only its newest request) off the
    // interface thread: onResult takes the value; a failure is logged and shown, then onError.
    template <class Compute, class OnResult>
    void readAside(Compute compute, OnResult onResult, std::function<void()> onError = {})
    {
        if (!m_reader)
            return;
        auto* side = new BackgroundReader(this);
        side->readFrom(m_reader->database(), BackgroundReader::WithoutWorker::inPlace);
        side->start(std::move(compute),
                    [side, onResult = std::move(onResult)](auto value) mutable {
                        side->deleteLater();
                        onResult(std::move(value));
                    },
                    [this, side, onError = std::move(onError)](const QString& error) {
                        side->deleteLater();
                        asideFailed(error);
                        if (onError)
                            onError();
                    });
    }

    // Runs on a later turn, after the handler that asked has returned.
    void later(std::function<void()> step);

    AssetsEnvironment m_env;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_formOpen = false;
    bool m_saving = false;

    void resizeEvent(QResizeEvent* event) override;

private:
    void listFailed(const QString& error);
    void asideFailed(const QString& error);
    void placeRows(QVBoxLayout* layout, QWidget* rows, QWidget* pager);
    QWidget* listPager(int page, int pageCount, int total, std::function<void(int)> onPage, QVBoxLayout* layout);

    QString m_module;
    QString m_failure;
    bool m_wide = true;
};
