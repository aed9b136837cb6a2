/*
 * Translates keys between Qt's codes, the stored numbers, JSON and the text shown to the reader.
 * idForQtKey and qtKeyForId are two directions of one mapping, which tries function keys, then the
 * named-key table, then printable characters. A binding is made from a key press or from JSON, and
 * sameAs or matches later compares it with another press. Stored bindings depend on these numbers,
 * so a number already in use must keep its key.
 */
#include "ui/shell/key_binding.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

constexpr qint64 functionKeyBase = 0x100000801; // F1; F2 is 0x100000802
// The function keys F1 to F24 take offsets 0x801 to 0x818 from this base, so a named key's offset
// must stay out of that range.
constexpr qint64 namedKeyBase = 0x100000000;    // other non-printable keys: base + a fixed offset

// Non-printable keys other than the function keys, with fixed offsets of their own.
struct NamedKey {
    int qtKey;
    qint64 id;
};
// Searched in both directions, so a Qt key or a number may appear only once. Return and the
// keypad's Enter are different keys to Qt and keep different numbers.
constexpr NamedKey namedKeys[] = {
    {Qt::Key_Backspace, namedKeyBase + 0x08}, {Qt::Key_Tab, namedKeyBase + 0x09},     {Qt::Key_Return, namedKeyBase + 0x0d},
    {Qt::Key_Escape, namedKeyBase + 0x1b},    {Qt::Key_Delete, namedKeyBase + 0x7f},  {Qt::Key_Down, namedKeyBase + 0x301},
    {Qt::Key_Left, namedKeyBase + 0x302},     {Qt::Key_Right, namedKeyBase + 0x303},  {Qt::Key_Up, namedKeyBase + 0x304},
    {Qt::Key_End, namedKeyBase + 0x305},      {Qt::Key_Home, namedKeyBase + 0x306},   {Qt::Key_PageDown, namedKeyBase + 0x307},
    {Qt::Key_PageUp, namedKeyBase + 0x308},   {Qt::Key_Insert, namedKeyBase + 0x407}, {Qt::Key_Enter, 0x20000020d},
};

// The reader's word for a named key, none for a letter, a digit or a function key. Only a
// translation replaces the stored label, so an English binding reads as it always has.
std::optional<QString> namedKeyWord(qint64 id)
{
    struct Word {
        int qtKey;
        const char* key;
    };
    // Space has a word here but no entry in namedKeys: its number is its code point, 32, which
    // qtKeyForId turns back into Qt::Key_Space. Return and Enter share one word.
    static constexpr Word words[] = {
        {Qt::Key_Backspace, "keyBackspace"}, {Qt::Key_Tab, "keyTab"},   {Qt::Key_Return, "keyEnter"}, {Qt::Key_Enter, "keyEnter"},
        {Qt::Key_Escape, "keyEsc"},          {Qt::Key_Delete, "keyDelete"}, {Qt::Key_Down, "keyDown"}, {Qt::Key_Left, "keyLeft"},
        {Qt::Key_Right, "keyRight"},         {Qt::Key_Up, "keyUp"},     {Qt::Key_End, "keyEnd"},      {Qt::Key_Home, "keyHome"},
        {Qt::Key_PageDown, "keyPageDown"},   {Qt::Key_PageUp, "keyPageUp"}, {Qt::Key_Insert, "keyInsert"}, {Qt::Key_Space, "keySpace"},
    };
    const std::optional<int> qtKey = KeyBinding::qtKeyForId(id);
    if (!qtKey || kv::interfaceLanguage() == u"en")
        return std::nullopt;
    for (const Word& word : words)
        if (word.qtKey == *qtKey) {
            const QString key = QString::fromLatin1(word.key);
            const QString own = kv::t(key);
            // Getting the key itself back counts as having no text, and a text equal to the
            // built-in English one counts as untranslated. In both cases display falls back to the
            // label.
            if (own != key && own != BuiltinCatalogue::instance().ownText(QStringLiteral("en"), key))
                return own;
        }
    return std::nullopt;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Qt reports Shift+Tab as Key_Backtab, so it is listed beside Key_Tab.
bool isReservedKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool isStandaloneKey(qint64 id)
{
    // Covers F1 to F12 only. F12 is 0x10000080c and passes; F13 is 0x10000080d and needs a
    // modifier, although it has a number too.
    if (id >= functionKeyBase && id < functionKeyBase + 12)
        return true;
    const std::optional<int> key = KeyBinding::qtKeyForId(id);
    return key
        && (*key == Qt::Key_Insert || *key == Qt::Key_Home || *key == Qt::Key_End || *key == Qt::Key_PageUp
            || *key == Qt::Key_PageDown);
}

// matches compares these four flags alone, so Qt::KeypadModifier, which Qt sets for number pad
// keys, does not prevent a match.
constexpr Qt::KeyboardModifiers bindingModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

qint64 KeyBinding::idForQtKey(int qtKey)
{
    // F3 is two past F1 and gives 0x100000803.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return functionKeyBase + (qtKey - Qt::Key_F1);
    for (const NamedKey& named : namedKeys) {
        if (named.qtKey == qtKey)
            return named.id;
    }
    // The toolkit names printable keys by their upper-case character.
    if (qtKey > 0 && qtKey < 0x01000000)
        return QChar::toLower(static_cast<char32_t>(qtKey));
    // Qt's codes for non-printable keys start at 0x01000000, so one that is not in the table, such
    // as Key_Menu, ends here. fromKeyEvent takes 0 as "no binding possible".
    return 0;
}

std::optional<int> KeyBinding::qtKeyForId(qint64 id)
{
    if (id >= functionKeyBase && id < functionKeyBase + 24)
        return static_cast<int>(Qt::Key_F1 + (id - functionKeyBase));
    for (const NamedKey& named : namedKeys) {
        if (named.id == id)
            return named.qtKey;
    }
    // The limit is one past the last Unicode code point. Upper case undoes the lowering in
    // idForQtKey: 97 gives 65, which is Qt::Key_A.
    if (id > 0 && id < 0x110000)
        return static_cast<int>(QChar::toUpper(static_cast<char32_t>(id)));
    return std::nullopt;
}

QString KeyBinding::labelForKeyId(qint64 id)
{
    const std::optional<int> key = qtKeyForId(id);
    if (!key)
        return QStringLiteral("?");
    // PortableText does not vary with the interface language, so a stored label is the same on
    // every device. Page Up, for example, becomes "PGUP".
    const QString label = QKeySequence(*key).toString(QKeySequence::PortableText);
    return label.isEmpty() ? QStringLiteral("?") : label.toUpper();
}

bool KeyBinding::sameAs(const KeyBinding& other) const
{
    return key == other.key && ctrl == other.ctrl && shift == other.shift && alt == other.alt && meta == other.meta;
}

QString KeyBinding::display() const
{
    // Modifiers and named keys in the reader's words; a letter or a function key shows as on the key.
    const auto word = [](const char* key, const char* english) { return kv::t(QString::fromLatin1(key), QString::fromLatin1(english)); };
    QStringList parts;
    if (ctrl)
        parts << word("keyCtrl", "Ctrl");
    if (shift)
        parts << word("keyShift", "Shift");
    if (alt)
        parts << word("keyAlt", "Alt");
    if (meta)
        parts << word("keyMeta", "Meta");
    // A translated word wins over the label. In English, Ctrl with the label N reads "Ctrl + N".
    parts << namedKeyWord(key).value_or(label);
    return parts.join(QStringLiteral(" + "));
}

// One held modifier is enough, Shift included.
bool KeyBinding::needsModifier() const
{
    if (ctrl || shift || alt || meta)
        return false;
    return !isStandaloneKey(key);
}

// Modifiers that are off are left out, and fromJson reads a missing one as false, so the round
// trip keeps them. Ctrl+N gives key 110, label "N" and ctrl true.
OrderedJson KeyBinding::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("key"), key);
    object.set(QStringLiteral("label"), label);
    if (ctrl)
        object.set(QStringLiteral("ctrl"), true);
    if (shift)
        object.set(QStringLiteral("shift"), true);
    if (alt)
        object.set(QStringLiteral("alt"), true);
    if (meta)
        object.set(QStringLiteral("meta"), true);
    return object;
}

std::optional<KeyBinding> KeyBinding::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue keyValue = object.value(QStringLiteral("key"));
    if (!keyValue.isDouble())
        return std::nullopt;
    const double number = keyValue.toDouble();
    const auto id = static_cast<qint64>(number);
    // JSON numbers arrive as doubles. The cast drops a fraction, so 97.5 becomes 97, differs from
    // the original and is refused. Zero is refused because it stands for no key.
    if (static_cast<double>(id) != number || id == 0)
        return std::nullopt;
    KeyBinding binding;
    binding.key = id;
    const QJsonValue label = object.value(QStringLiteral("label"));
    // A stored label is kept as it is; a missing, empty or non-text one is rebuilt from the
    // number.
    binding.label = label.isString() && !label.toString().isEmpty() ? label.toString() : labelForKeyId(id);
    // Only the value true sets a modifier; the text "true" does not.
    binding.ctrl = object.value(QStringLiteral("ctrl")) == QJsonValue(true);
    binding.shift = object.value(QStringLiteral("shift")) == QJsonValue(true);
    binding.alt = object.value(QStringLiteral("alt")) == QJsonValue(true);
    binding.meta = object.value(QStringLiteral("meta")) == QJsonValue(true);
    return binding;
}

std::optional<KeyBinding> KeyBinding::fromKeyEvent(const QKeyEvent& event)
{
    // Refusing repeats means that holding a shortcut down runs a form's handler once, since
    // FormShortcuts::onKey reads presses through here.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return std::nullopt;
    const int key = event.key();
    // This applies with modifiers held too: Ctrl+Enter gives no binding.
    if (isModifierKey(key) || isReservedKey(key))
        return std::nullopt;
    const qint64 id = idForQtKey(key);
    if (id == 0)
        return std::nullopt;
    KeyBinding binding;
    binding.key = id;
    binding.label = labelForKeyId(id);
    const Qt::KeyboardModifiers held = event.modifiers();
    binding.ctrl = held.testFlag(Qt::ControlModifier);
    binding.shift = held.testFlag(Qt::ShiftModifier);
    binding.alt = held.testFlag(Qt::AltModifier);
    binding.meta = held.testFlag(Qt::MetaModifier);
    return binding;
}

bool KeyBinding::matches(const QKeyEvent& event) const
{
    if (event.type() != QEvent::KeyPress || idForQtKey(event.key()) != key)
        return false;
    // The held set must equal the wanted set. For a Ctrl+S binding, pressing Ctrl+Shift+S leaves
    // an extra flag and does not match.
    const Qt::KeyboardModifiers held = event.modifiers() & bindingModifiers;
    Qt::KeyboardModifiers wanted;
    wanted.setFlag(Qt::ControlModifier, ctrl);
    wanted.setFlag(Qt::ShiftModifier, shift);
    wanted.setFlag(Qt::AltModifier, alt);
    wanted.setFlag(Qt::MetaModifier, meta);
    return held == wanted;
}
