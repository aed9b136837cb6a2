#pragma once

#include "print/invoice_loaders.h"
#include "ui/state/document_editor_state.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The lines of an invoice editor over its own line type, which carries an id, a product, a
// warehouse, and answers sub(), taxAmount() and counts(). The grid always ends in one line
// without a product.
template <class Line>
class DocumentEditorLines : public DocumentEditorState {
public:
    explicit DocumentEditorLines(DocumentEditorSetup setup)
        : DocumentEditorState(std::move(setup))
    {
        date = now();
        lines.push_back(newLine());
    }

    std::vector<Line> lines;

    bool holdsUnsavedInput() const override
    {
        return DocumentEditorState::holdsUnsavedInput()
            || std::any_of(lines.begin(), lines.end(), [](const Line& line) { return bool(line.product); });
    }

    Line newLine() const
    {
        Line line;
        line.id = m_nextLineId++;
        line.warehouseId = warehouseId;
        return line;
    }

    // Keeps exactly one line without a product at the end of the grid.
    void ensureTrailingBlank()
    {
        if (lines.empty() || lines.back().product)
            lines.push_back(newLine());
    }

    void removeLine(size_t index)
    {
        if (index >= lines.size())
            return;
        picker.lineRemoved(lines[index].id);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        ensureTrailingBlank();
    }

    Line* lineById(int id)
    {
        const auto found = std::find_if(lines.begin(), lines.end(), [id](const Line& line) { return line.id == id; });
        return found != lines.end() ? &*found : nullptr;
    }

    const Line* lineById(int id) const
    {
        const auto found = std::find_if(lines.begin(), lines.end(), [id](const Line& line) { return line.id == id; });
        return found != lines.end() ? &*found : nullptr;
    }

    std::optional<size_t> indexOf(int id) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].id == id)
                return i;
        }
        return std::nullopt;
    }

    // The lines a save and a print take.
    int countedLines() const
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.counts(); }));
    }

    // The lines a save and a print take, in grid order.
    QList<const Line*> printedLines() const
    {
        QList<const Line*> counted;
        for (const Line& line : lines) {
            if (line.counts())
                counted << &line;
        }
        return counted;
    }

    double taxTotal() const override
    {
        double sum = 0.0;
        for (const Line& line : lines)
            sum += line.taxAmount();
        return sum;
    }

protected:
    double linesSubtotal() const
    {
        double sum = 0.0;
        for (const Line& line : lines)
            sum += line.sub();
        return sum;
    }

    // What the print reads of the products on those lines.
    InvoiceLineExtras printedExtras(AppDatabase& db) const
    {
        QList<std::optional<QString>> productIds;
        for (const Line* line : printedLines())
            productIds << line->product->id;
        return loadInvoiceLineExtras(db, productIds);
    }

    // The lists read, and every line without a warehouse takes the header's.
    QString loadLists(AppDatabase& db)
    {
        const QString baseSymbol = readLists(db);
        for (Line& line : lines) {
            if (!line.warehouseId)
                line.warehouseId = warehouseId;
        }
        loaded = true;
        return baseSymbol;
    }

    // Lines read from a saved invoice replace the grid's; the picker forgets the old ones.
    void replaceLines(std::vector<Line> loadedLines)
    {
        for (const Line& line : lines)
            picker.lineRemoved(line.id);
        lines = std::move(loadedLines);
        ensureTrailingBlank();
    }

    mutable int m_nextLineId = 1;
};
