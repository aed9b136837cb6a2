#pragma once

#include "features/shareholders/shareholders_queries.h"
#include "ui/state/list_frame_state.h"

#include <optional>

// The recent entries under a shareholder form: one reference type, its page of fifteen rows.
class ShEntriesListState : public ListFrameState {
public:
    explicit ShEntriesListState(QString referenceType)
        : m_referenceType(std::move(referenceType))
    {
    }

    const QString& referenceType() const { return m_referenceType; }
    ShEntriesFilter filter(const QString& tenantId) const { return {tenantId, m_referenceType}; }
    // The page read; a page beyond the last (rows deleted) settles on the last there is.
    void setResult(ShEntriesPage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<ShEntriesPage>& result() const { return m_result; }

protected:
    QStringList filterKeyParts() const override { return {m_referenceType}; }

private:
    QString m_referenceType;
    std::optional<ShEntriesPage> m_result;
};
