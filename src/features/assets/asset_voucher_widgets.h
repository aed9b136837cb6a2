#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The head of a voucher form: the title, then the back button; no back action disables it
// (the tabs give none while a save runs).
class VoucherFormHeader : public QWidget {
    Q_OBJECT
public:
    VoucherFormHeader(const QString& title, std::function<void()> back, QWidget* parent = nullptr);
    QPushButton* backButton() const { return m_back; }

private:
    QPushButton* m_back;
};

// The foot of a voucher form: save as a draft and save and post. While saving both are off
// and the post button shows its ring; a missing action leaves its button off.
class VoucherSaveBar : public QWidget {
    Q_OBJECT
public:
    VoucherSaveBar(bool saving, std::function<void()> onDraft, std::function<void()> onPost, QWidget* parent = nullptr);
    QPushButton* draftButton() const { return m_draft; }
    QPushButton* postButton() const { return m_post; }

private:
    QPushButton* m_draft;
    QPushButton* m_post;
};

// The status as a pill: "voucherPosted" in the accent, anything else "voucherDraft" muted.
QLabel* voucherStatusTag(const QString& status, QWidget* parent);
