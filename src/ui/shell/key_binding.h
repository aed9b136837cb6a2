#pragma once

#include "base/ordered_json.h"

#include <QJsonValue>
#include <QString>

#include <optional>

class QKeyEvent;

// A key with exactly the modifiers that must be held. The key is identified by a number that
// is stored in the business's settings and read back on every device, so it never depends on
// the toolkit's own key codes: a printable key is the code point of its unshifted character
// (letters in lower case: 97 for A), the function keys F1 to F24 are 0x100000801 onwards.
struct KeyBinding {
    qint64 key = 0;
    QString label;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;

    // Same key and modifiers; the label does not count.
    bool sameAs(const KeyBinding& other) const;
    // "Ctrl + Shift + N".
    QString display() const;
    // True for a bare key that may not stand alone (only F1 to F12 and a few navigation keys may).
    bool needsModifier() const;

    // {"key", "label"} and each held modifier as true, in that order.
    OrderedJson toJson() const;
    static std::optional<KeyBinding> fromJson(const QJsonValue& value);
    // A key press that can become a binding: not a release, not a repeat, not a modifier alone,
    // not one of the reserved keys (Escape, Tab, Enter, Space, Backspace, Delete).
    static std::optional<KeyBinding> fromKeyEvent(const QKeyEvent& event);
    // Whether a key press is this binding, with no other modifier held; repeats count.
    bool matches(const QKeyEvent& event) const;

    // The stored identifier of a toolkit key, and back; 0 and none for keys without one.
    static qint64 idForQtKey(int qtKey);
    static std::optional<int> qtKeyForId(qint64 id);
    // The key's label in upper case, "?" for an identifier no key has.
    static QString labelForKeyId(qint64 id);
};
