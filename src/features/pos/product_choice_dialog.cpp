/*
 * Lists the candidates in a modal dialog and gives back the one clicked or activated, or none when
 * it is closed otherwise.
 */
#include "features/pos/product_choice_dialog.h"

#include "features/pos/product_panel_state.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialog>
#include <QListWidget>
#include <QVBoxLayout>

std::optional<Product> chooseAmongProducts(QWidget* context, const QString& code, const QList<Product>& candidates)
{
    OwnedDialog<QDialog> dialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("productChoiceDialog"));
    dialog->setWindowTitle(code);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* list = new QListWidget;
    for (const Product& product : candidates)
        list->addItem(ProductPanelState::choiceLabel(product));
    layout->addWidget(list);
    std::optional<Product> chosen;
    const auto pick = [&](QListWidgetItem* item) {
        // A row number is the candidate's index, as the list is filled in order and not sorted.
        chosen = candidates.value(list->row(item));
        dialog->accept();
    };
    QObject::connect(list, &QListWidget::itemActivated, dialog.get(), pick);
    QObject::connect(list, &QListWidget::itemClicked, dialog.get(), pick);
    if (list->count() > 0)
        list->setCurrentRow(0);
    // Three candidates give a height of 188; from ten on it stays at 420 and the list scrolls.
    dialog->resize(360, std::min(420, 80 + 36 * static_cast<int>(candidates.size())));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}
