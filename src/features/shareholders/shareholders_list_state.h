#pragma once

#include "features/shareholders/shareholders_queries.h"
#include "ui/state/list_frame_state.h"

#include <optional>

// The shareholders list: its page of fifteen with every shareholder's percent.
class ShareholdersListState : public ListFrameState {
public:
    ShHoldersFilter filter(const QString& tenantId) const { return {tenantId}; }
    // A page beyond the last (shareholders deleted) settles on the last there is.
    void setResult(ShHoldersPage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<ShHoldersPage>& result() const { return m_result; }

private:
    std::optional<ShHoldersPage> m_result;
};
