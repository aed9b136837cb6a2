/*
 * Builds the searchable country list and hands back the picked country. Each change of the search
 * text runs rebuild, which fills m_results and then draws one row per entry in the same order. A
 * click turns the row number back into an entry of m_results, stores it in m_chosen and accepts;
 * Cancel rejects and leaves m_chosen empty. The caller reads chosen() once the dialog is closed.
 */
#include "ui/widgets/country_dialog.h"

#include "base/localization/translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The alpha comes from the argument, not from the colour, so a half-transparent colour is written
// as opaque unless the caller passes another value.
QString colorText(const QColor& c, int alpha = 255)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

CountryDialog::CountryDialog(const PhoneCountry& selected, const CountryPickerColors& colors, QWidget* parent)
    : QDialog(parent)
    , m_selectedIso(selected.iso)
    , m_colors(colors)
{
    setObjectName(QStringLiteral("countryDialog"));
    setMaximumSize(420, 520);
    resize(420, 520);
    setStyleSheet(QStringLiteral("QDialog#countryDialog { background: %1; }").arg(colorText(colors.surface)));

    auto* column = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("countrySearch"));
    m_search->setPlaceholderText(kv::t(QStringLiteral("searchCountry"), QStringLiteral("Search country")));
    m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; color: %2; }"
                                           "QLineEdit:focus { border-bottom-color: %3; }")
                                .arg(colorText(colors.border), colorText(colors.text), colorText(colors.accent)));
    column->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("countryList"));
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);

    m_noResults = new QLabel(kv::t(QStringLiteral("noResults"), QStringLiteral("No results")), this);
    m_noResults->setObjectName(QStringLiteral("noResults"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setStyleSheet(QStringLiteral("color: %1;").arg(colorText(colors.muted)));
    column->addWidget(m_noResults, 1);

    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("color: %1;").arg(colorText(colors.muted)));
    column->addWidget(cancel, 0, Qt::AlignTrailing);

    connect(m_search, &QLineEdit::textChanged, this, &CountryDialog::rebuild);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row number serves as the index into m_results, which holds only while the list stays
        // unsorted and is filled by rebuild alone.
        m_chosen = m_results.value(m_list->row(item));
        accept();
    });
    // Comes last because rebuild uses the search field, the list and the label. textChanged has
    // not fired yet, so the first rows need this call.
    rebuild();
}

void CountryDialog::rebuild()
{
    m_results = searchPhoneCountries(m_search->text());
    m_list->clear();
    for (const PhoneCountry& country : m_results) {
        const bool selected = country.iso == m_selectedIso;
        auto* item = new QListWidgetItem(
            country.flag + QStringLiteral("  ") + country.name + QStringLiteral("\t+") + country.dialCode, m_list);
        item->setData(Qt::UserRole, country.iso);
        QFont font = m_list->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        item->setFont(font);
        item->setForeground(m_colors.text);
        if (selected) {
            QColor tint = m_colors.accent;
            tint.setAlpha(36); // 14 %
            item->setBackground(tint);
        }
    }
    // The list and the label both have stretch 1 and just one of them is shown, so the label takes
    // over the list's place when nothing matches.
    m_list->setVisible(!m_results.isEmpty());
    m_noResults->setVisible(m_results.isEmpty());
}
