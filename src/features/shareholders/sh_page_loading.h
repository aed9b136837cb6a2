#pragma once

#include "base/localization/translate.h"
#include "features/shareholders/shareholder_controls.h"
#include "features/shareholders/shareholders_queries.h"
#include "ui/state/list_frame_reader.h"
#include "ui/widgets/app_notify.h"

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// Reads a shareholder list's page through its reader: the page, or the failure's text, then a
// fresh draw. The reader belongs to the widget that owns state and failure, and stops with it.
template <class State, class LoadPage>
void shLoadListPage(ListFrameReader* reader, const QString& tenant, State& state, LoadPage loadPage, QString& failure,
                    std::function<void()> render)
{
    if (!reader)
        return;
    using Page = std::decay_t<decltype(*state.result())>;
    reader->load(
        state.filter(tenant), state.pageToLoad(), std::move(loadPage),
        [&state, &failure, render](Page page) {
            failure.clear();
            state.setResult(std::move(page));
            render();
        },
        [&failure, render](const QString& error) {
            failure = error;
            render();
        });
}

// The shareholders and money accounts a form offers; a failed read says why.
inline void shLoadFormLists(ListFrameReader* reader, const QString& tenant, std::function<void(ShFormLists)> onLists)
{
    if (!reader)
        return;
    reader->load(
        tenant, 0, [](AppDatabase& db, const QString& forTenant, int) { return loadShFormLists(db, forTenant); },
        [onLists = std::move(onLists)](ShFormLists lists) { onLists(std::move(lists)); },
        [](const QString& error) { AppNotify::error(kv::t(QStringLiteral("error")), error); });
}

// The accounts as a dropdown's items: the name shown, the id chosen.
inline QList<ShDropdown::Item> shAccountItems(const std::vector<Account>& accounts)
{
    QList<ShDropdown::Item> items;
    for (const Account& account : accounts)
        items.append({account.name, account.id});
    return items;
}
