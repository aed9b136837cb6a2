#include "features/assets/asset_voucher_widgets.h"

#include "base/localization/translate.h"
#include "features/assets/asset_acquisition_state.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

VoucherFormHeader::VoucherFormHeader(const QString& title, std::function<void()> back, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucherFormHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("voucherFormTitle"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(18);
    label->setFont(font);
    row->addWidget(label, 1);
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), kv::t(QStringLiteral("back")), this);
    m_back->setObjectName(QStringLiteral("voucherBack"));
    m_back->setEnabled(bool(back));
    if (back)
        connect(m_back, &QPushButton::clicked, this, [back = std::move(back)] { back(); });
    row->addWidget(m_back);
}

VoucherSaveBar::VoucherSaveBar(bool saving, std::function<void()> onDraft, std::function<void()> onPost, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucherSaveBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_draft = new QPushButton(kv::t(QStringLiteral("saveDraft")).replace(u'&', QStringLiteral("&&")), this);
    m_draft->setObjectName(QStringLiteral("voucherSaveDraft"));
    m_draft->setEnabled(!saving && bool(onDraft));
    if (onDraft)
        connect(m_draft, &QPushButton::clicked, this, [onDraft = std::move(onDraft)] { onDraft(); });
    row->addWidget(m_draft);
    // "&" in a translation is a letter to show, not a shortcut mark.
    const QString postLabel = kv::t(QStringLiteral("savePost")).replace(u'&', QStringLiteral("&&"));
    m_post = new QPushButton(postLabel, this);
    m_post->setObjectName(QStringLiteral("voucherSavePost"));
    m_post->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; padding: 6px 14px; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(cssHex(tone::accent), cssHex(tone::onAccent), cssHex(tone::accentTint)));
    const bool mayPost = bool(onPost);
    if (onPost)
        connect(m_post, &QPushButton::clicked, this, [onPost = std::move(onPost)] { onPost(); });
    row->addWidget(m_post);
    setButtonBusy(m_post, saving, postLabel, QColor::fromRgba(tone::onAccent));
    m_post->setEnabled(!saving && mayPost);
}

QLabel* voucherStatusTag(const QString& status, QWidget* parent)
{
    const QString key = voucherStatusKey(status);
    auto* tag = new QLabel(kv::t(key), parent);
    tag->setObjectName(QStringLiteral("voucherStatusTag"));
    const QColor colour = key == QLatin1String("voucherPosted") ? QColor::fromRgba(tone::accent) : ThemeColors::of(parent).muted;
    QColor fill = colour;
    fill.setAlphaF(0.12);
    tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 1px 8px; font-weight: bold; }")
                           .arg(colour.name(QColor::HexRgb), fill.name(QColor::HexArgb)));
    return tag;
}
