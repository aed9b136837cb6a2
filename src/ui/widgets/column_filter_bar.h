#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QToolButton>

#include <functional>

class QFrame;

// The "Columns (5/7)" button of a table header and its check list. It only shows and reports:
// the owner keeps the hidden set, switches it in onToggle and hands the new set back.
class ColumnFilterBar : public QToolButton {
    Q_OBJECT

public:
    using OnToggle = std::function<void(const QString& key)>;

    ColumnFilterBar(QStringList columns, QSet<QString> hidden, OnToggle onToggle, QHash<QString, QString> labels = {},
                    QWidget* parent = nullptr);
    ~ColumnFilterBar() override;

    void setHidden(const QSet<QString>& hidden);
    bool isMenuOpen() const { return m_menu != nullptr && m_menuOpen; }
    QFrame* menu() const { return m_menu; }
    void closeMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleMenu();
    void openMenu();
    void fillMenu();
    void updateText();

    QStringList m_columns;
    QSet<QString> m_hidden;
    OnToggle m_onToggle;
    QHash<QString, QString> m_labels;
    QPointer<QFrame> m_menu;
    bool m_menuOpen = false;
};
