#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class SearchablePickerField;

// A titled card of an HR form: the icon in the HR accent, the bold title and an optional
// trailing control on one line, a thin divider, then the content at full width.
class HrSection : public QFrame {
    Q_OBJECT
public:
    HrSection(const QString& icon, const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }
    QLabel* title() const { return m_title; }

private:
    QLabel* m_title;
    QVBoxLayout* m_content;
};

// A searchable pick among text values (the empty text may be one: "all" on the lists). A value
// not among the items shows the hint; the search keeps the items whose label, lower-cased,
// holds the query. The picker is made afresh when the hint, the value or the item count change,
// so a half-typed query goes with the old list.
class HrSearchSelect : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(const QString&)>;
    HrSearchSelect(QStringList items, std::optional<QString> value, Label label, std::function<void(const QString&)> onChanged,
                   QString hint, QWidget* parent = nullptr);

    void set(QStringList items, std::optional<QString> value);
    // The labels change with the items they name; the next set() shows them.
    void setLabel(Label label) { m_label = std::move(label); }
    const QStringList& items() const { return m_items; }
    SearchablePickerField* field() const { return m_field; }
    // The items the query leaves, as the picker lists them.
    QStringList matching(const QString& query) const;

private:
    void rebuild();
    QString identity() const;

    QStringList m_items;
    std::optional<QString> m_value;
    Label m_label;
    std::function<void(const QString&)> m_onChanged;
    QString m_hint;
    QString m_identity;
    SearchablePickerField* m_field = nullptr;
};

// An employee's photo in a circle, or the initials of the name on a pale accent disc ("?" with
// no name). A photo that is not base64 or not a readable image within the photo bounds gives
// the initials.
class HrAvatar : public QWidget {
    Q_OBJECT
public:
    HrAvatar(std::optional<QString> photo, QString name, int size, QWidget* parent = nullptr);
    void setPhoto(std::optional<QString> photo);
    void setName(QString name);
    bool showsPhoto() const { return !m_image.isNull(); }
    QString initials() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decode();

    std::optional<QString> m_photo;
    QString m_name;
    int m_size;
    QImage m_image;
};

// Opens the image file dialog, then reads and shrinks the chosen file off the interface thread;
// done gets the base64 PNG, or none when cancelled or refused ("invalidImage" shown while the
// context lives). Nothing reaches done once context is gone.
void pickEmployeePhoto(QWidget* context, std::function<void(std::optional<QString>)> done);
// The same without the dialog: the file at path.
void loadEmployeePhoto(QWidget* context, const QString& path, std::function<void(std::optional<QString>)> done);
