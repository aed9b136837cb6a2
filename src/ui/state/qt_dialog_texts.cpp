/*
 * Translates the texts of Qt's own dialogs through the program's catalogue. A fixed table ties a
 * Qt context and source text to a catalogue key; a hash built from it on first use answers
 * lookups, and the translator turns the key found into words of the interface language. The
 * language is asked for on each call and the hash holds keys, not translations, so a language
 * change needs no rebuild here. A null answer means "not mine": Qt then asks its other installed
 * translators and finally shows the source text. To cover another text, a row must repeat Qt's
 * source exactly, with its "&", colons and line breaks.
 */
#include "ui/state/qt_dialog_texts.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

#include <QHash>

#include <array>
#include <cstring>

namespace {

// Contexts and texts as Qt asks for them; a text of Qt's with "&" keeps it here, the catalogue's
// words carry no accelerator (an underlined letter breaks the joining of Dari letters).
constexpr std::array qtTexts = {
    // Standard buttons of message boxes and button boxes.
    QtDialogText{"QPlatformTheme", "OK", "ok"},
    QtDialogText{"QPlatformTheme", "Cancel", "cancel"},
    QtDialogText{"QPlatformTheme", "&Yes", "yes"},
    QtDialogText{"QPlatformTheme", "&No", "no"},
    QtDialogText{"QPlatformTheme", "Save", "save"},
    QtDialogText{"QPlatformTheme", "Save All", "saveAll"},
    QtDialogText{"QPlatformTheme", "Open", "qtOpen"},
    QtDialogText{"QPlatformTheme", "Close", "close"},
    QtDialogText{"QPlatformTheme", "Discard", "qtDiscard"},
    QtDialogText{"QPlatformTheme", "Apply", "apply"},
    QtDialogText{"QPlatformTheme", "Reset", "reset"},
    QtDialogText{"QPlatformTheme", "Restore Defaults", "qtRestoreDefaults"},
    QtDialogText{"QPlatformTheme", "Help", "qtHelp"},
    QtDialogText{"QPlatformTheme", "Abort", "qtAbort"},
    QtDialogText{"QPlatformTheme", "Retry", "retry"},
    QtDialogText{"QPlatformTheme", "Ignore", "qtIgnore"},
    QtDialogText{"QPlatformTheme", "Yes to &All", "qtYesToAll"},
    QtDialogText{"QPlatformTheme", "N&o to All", "qtNoToAll"},
    QtDialogText{"QDialogButtonBox", "OK", "ok"},
    QtDialogText{"QMessageBox", "Show Details...", "qtShowDetails"},
    QtDialogText{"QMessageBox", "Hide Details...", "qtHideDetails"},
    // The file dialog and its list.
    QtDialogText{"QFileDialog", "Look in:", "qtLookIn"},
    QtDialogText{"QFileDialog", "Back", "back"},
    QtDialogText{"QFileDialog", "Go back", "back"},
    QtDialogText{"QFileDialog", "Forward", "qtForward"},
    QtDialogText{"QFileDialog", "Go forward", "qtForward"},
    QtDialogText{"QFileDialog", "Parent Directory", "qtParentFolder"},
    QtDialogText{"QFileDialog", "Go to the parent directory", "qtParentFolder"},
    QtDialogText{"QFileDialog", "Create New Folder", "qtNewFolder"},
    QtDialogText{"QFileDialog", "Create a New Folder", "qtNewFolder"},
    QtDialogText{"QFileDialog", "&New Folder", "qtNewFolder"},
    QtDialogText{"QFileDialog", "New Folder", "qtNewFolder"},
    QtDialogText{"QFileDialog", "List View", "qtListView"},
    QtDialogText{"QFileDialog", "Change to list view mode", "qtListView"},
    QtDialogText{"QFileDialog", "Detail View", "qtDetailView"},
    QtDialogText{"QFileDialog", "Change to detail view mode", "qtDetailView"},
    QtDialogText{"QFileDialog", "Sidebar", "qtPlaces"},
    QtDialogText{"QFileDialog", "List of places and bookmarks", "qtPlaces"},
    QtDialogText{"QFileDialog", "Files", "files"},
    QtDialogText{"QFileDialog", "Files of type:", "qtFilesOfType"},
    QtDialogText{"QFileDialog", "File &name:", "qtFileName"},
    QtDialogText{"QFileDialog", "Directory:", "qtFolderName"},
    QtDialogText{"QFileDialog", "&Open", "qtOpen"},
    QtDialogText{"QFileDialog", "Open", "qtOpen"},
    QtDialogText{"QFileDialog", "&Save", "save"},
    QtDialogText{"QFileDialog", "Save As", "qtSaveAs"},
    QtDialogText{"QFileDialog", "&Choose", "qtChoose"},
    QtDialogText{"QFileDialog", "Find Directory", "qtChooseFolder"},
    QtDialogText{"QFileDialog", "All Files (*)", "qtAllFiles"},
    QtDialogText{"QFileDialog", "All files (*)", "qtAllFiles"},
    QtDialogText{"QFileDialog", "Directories", "qtFolders"},
    QtDialogText{"QFileDialog", "&Rename", "qtRename"},
    QtDialogText{"QFileDialog", "&Delete", "delete"},
    QtDialogText{"QFileDialog", "Delete", "delete"},
    QtDialogText{"QFileDialog", "Show &hidden files", "qtShowHiddenFiles"},
    QtDialogText{"QFileDialog", "Recent Places", "qtRecentPlaces"},
    QtDialogText{"QFileDialog", "Remove", "delete"},
    QtDialogText{"QFileDialog", "My Computer", "qtComputer"},
    QtDialogText{"QFileDialog", "Folder", "qtFolder"},
    QtDialogText{"QFileDialog", "File", "file"},
    QtDialogText{"QFileDialog", "File Folder", "qtFolder"},
    QtDialogText{"QFileDialog", "Unknown", "unknown"},
    QtDialogText{"QFileDialog", "%1 File", "qtKindFile"},
    QtDialogText{"QFileDialog", "%1 already exists.\nDo you want to replace it?", "qtReplaceFile"},
    QtDialogText{"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.", "qtFileNotFound"},
    QtDialogText{"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
                 "qtFolderNotFound"},
    QtDialogText{"QFileDialog", "Are you sure you want to delete '%1'?", "qtDeleteFileConfirm"},
    QtDialogText{"QFileDialog", "Could not delete directory.", "qtFolderNotDeleted"},
    QtDialogText{"QFileSystemModel", "Computer", "qtComputer"},
    QtDialogText{"QFileSystemModel", "My Computer", "qtComputer"},
    QtDialogText{"QFileSystemModel", "Name", "name"},
    QtDialogText{"QFileSystemModel", "Size", "qtSize"},
    QtDialogText{"QFileSystemModel", "Type", "type"},
    QtDialogText{"QFileSystemModel", "Kind", "type"},
    QtDialogText{"QFileSystemModel", "Date Modified", "qtDateModified"},
    QtDialogText{"QFileSystemModel", "Invalid filename", "qtInvalidFileName"},
    QtDialogText{"QAbstractFileIconProvider", "Folder", "qtFolder"},
    QtDialogText{"QAbstractFileIconProvider", "Drive", "qtDrive"},
    QtDialogText{"QAbstractFileIconProvider", "File", "file"},
    QtDialogText{"QAbstractFileIconProvider", "%1 File", "qtKindFile"},
    // The colour dialog.
    QtDialogText{"QColorDialog", "Select Color", "qtSelectColour"},
    QtDialogText{"QColorDialog", "Hu&e:", "qtHue"},
    QtDialogText{"QColorDialog", "&Sat:", "qtSaturation"},
    QtDialogText{"QColorDialog", "&Val:", "qtBrightness"},
    QtDialogText{"QColorDialog", "&Red:", "qtRed"},
    QtDialogText{"QColorDialog", "&Green:", "qtGreen"},
    QtDialogText{"QColorDialog", "Bl&ue:", "qtBlue"},
    QtDialogText{"QColorDialog", "A&lpha channel:", "qtOpacity"},
    QtDialogText{"QColorDialog", "&HTML:", "qtColourCode"},
    QtDialogText{"QColorDialog", "&Basic colors", "qtBasicColours"},
    QtDialogText{"QColorDialog", "&Custom colors", "qtCustomColours"},
    QtDialogText{"QColorDialog", "&Add to Custom Colors", "qtAddCustomColour"},
    QtDialogText{"QColorDialog", "&Pick Screen Color", "qtPickScreenColour"},
    // The print dialog and preview.
    QtDialogText{"QPrintDialog", "Print", "print"},
    QtDialogText{"QPrintDialog", "&Print", "print"},
    QtDialogText{"QPrintDialog", "OK", "ok"},
    QtDialogText{"QPrintDialog", "&Options >>", "qtMoreOptions"},
    QtDialogText{"QPrintDialog", "&Options <<", "qtFewerOptions"},
    QtDialogText{"QPrintDialog", "All Pages", "qtAllPages"},
    QtDialogText{"QPrintDialog", "Odd Pages", "qtOddPages"},
    QtDialogText{"QPrintDialog", "Even Pages", "qtEvenPages"},
    QtDialogText{"QPrintDialog", "Print to File (PDF)", "qtPrintToPdfFile"},
    QtDialogText{"QPrintDialog", "Local file", "qtLocalFile"},
    QtDialogText{"QPrintDialog", "Write PDF file", "qtPrintToPdfFile"},
    QtDialogText{"QPrintDialog", "Automatic", "qtAutomatic"},
    QtDialogText{"QPrintWidget", "Printer", "qtPrinter"},
    QtDialogText{"QPrintWidget", "&Name:", "qtPrinterName"},
    QtDialogText{"QPrintWidget", "P&roperties", "qtProperties"},
    QtDialogText{"QPrintWidget", "Location:", "qtPrinterLocation"},
    QtDialogText{"QPrintWidget", "Preview", "preview"},
    QtDialogText{"QPrintWidget", "Type:", "qtPrinterType"},
    QtDialogText{"QPrintWidget", "Output &file:", "qtOutputFile"},
    QtDialogText{"QPrintSettingsOutput", "Print range", "qtPrintRange"},
    QtDialogText{"QPrintSettingsOutput", "Print all", "qtAllPages"},
    QtDialogText{"QPrintSettingsOutput", "Pages from", "qtPagesFrom"},
    QtDialogText{"QPrintSettingsOutput", "to", "qtPagesTo"},
    QtDialogText{"QPrintSettingsOutput", "Pages", "qtPages"},
    QtDialogText{"QPrintSettingsOutput", "Current Page", "qtCurrentPage"},
    QtDialogText{"QPrintSettingsOutput", "Selection", "qtSelection"},
    QtDialogText{"QPrintSettingsOutput", "Page Set:", "qtPageSet"},
    QtDialogText{"QPrintSettingsOutput", "Output Settings", "qtOutputSettings"},
    QtDialogText{"QPrintSettingsOutput", "Copies:", "qtCopies"},
    QtDialogText{"QPrintSettingsOutput", "Copies", "qtCopies"},
    QtDialogText{"QPrintSettingsOutput", "Collate", "qtCollate"},
    QtDialogText{"QPrintSettingsOutput", "Reverse", "qtReverse"},
    QtDialogText{"QPrintSettingsOutput", "Color Mode", "qtColourMode"},
    QtDialogText{"QPrintSettingsOutput", "Color", "qtInColour"},
    QtDialogText{"QPrintSettingsOutput", "Grayscale", "qtGrayscale"},
    QtDialogText{"QPrintSettingsOutput", "Double Sided Printing", "qtBothSides"},
    QtDialogText{"QPrintSettingsOutput", "Off", "qtOff"},
    QtDialogText{"QPrintSettingsOutput", "Long side binding", "qtLongSide"},
    QtDialogText{"QPrintSettingsOutput", "Short side binding", "qtShortSide"},
    QtDialogText{"QPrintSettingsOutput", "Options", "qtOptions"},
    QtDialogText{"QPrintPreviewDialog", "Print Preview", "qtPrintPreview"},
    QtDialogText{"QPrintPreviewDialog", "Print", "print"},
    QtDialogText{"QPrintPreviewDialog", "Page setup", "qtPageSetup"},
    QtDialogText{"QPrintPreviewDialog", "Page Setup", "qtPageSetup"},
    QtDialogText{"QPrintPreviewDialog", "Portrait", "qtPortrait"},
    QtDialogText{"QPrintPreviewDialog", "Landscape", "qtLandscape"},
    QtDialogText{"QPrintPreviewDialog", "First page", "qtFirstPage"},
    QtDialogText{"QPrintPreviewDialog", "Previous page", "qtPreviousPage"},
    QtDialogText{"QPrintPreviewDialog", "Next page", "qtNextPage"},
    QtDialogText{"QPrintPreviewDialog", "Last page", "qtLastPage"},
    QtDialogText{"QPrintPreviewDialog", "Zoom in", "qtZoomIn"},
    QtDialogText{"QPrintPreviewDialog", "Zoom out", "qtZoomOut"},
    QtDialogText{"QPrintPreviewDialog", "Fit width", "qtFitWidth"},
    QtDialogText{"QPrintPreviewDialog", "Fit page", "qtFitPage"},
    QtDialogText{"QPageSetupWidget", "Portrait", "qtPortrait"},
    QtDialogText{"QPageSetupWidget", "Landscape", "qtLandscape"},
    QtDialogText{"QTabBar", "Scroll Left", "qtScrollBack"},
    QtDialogText{"QTabBar", "Scroll Right", "qtScrollOn"},
    // The edit menu of text fields.
    QtDialogText{"QLineEdit", "&Undo", "undo"},
    QtDialogText{"QLineEdit", "&Redo", "qtRedo"},
    QtDialogText{"QLineEdit", "Cu&t", "qtCut"},
    QtDialogText{"QLineEdit", "&Copy", "copy"},
    QtDialogText{"QLineEdit", "&Paste", "qtPaste"},
    QtDialogText{"QLineEdit", "Delete", "delete"},
    QtDialogText{"QLineEdit", "Select All", "selectAll"},
    QtDialogText{"QWidgetTextControl", "&Undo", "undo"},
    QtDialogText{"QWidgetTextControl", "&Redo", "qtRedo"},
    QtDialogText{"QWidgetTextControl", "Cu&t", "qtCut"},
    QtDialogText{"QWidgetTextControl", "&Copy", "copy"},
    QtDialogText{"QWidgetTextControl", "&Paste", "qtPaste"},
    QtDialogText{"QWidgetTextControl", "Delete", "delete"},
    QtDialogText{"QWidgetTextControl", "Select All", "selectAll"},
    QtDialogText{"QWidgetTextControl", "Copy &Link Location", "qtCopyLink"},
    // Key names, as a shortcut shows them.
    QtDialogText{"QShortcut", "Ctrl", "keyCtrl"},
    QtDialogText{"QShortcut", "Shift", "keyShift"},
    QtDialogText{"QShortcut", "Alt", "keyAlt"},
    QtDialogText{"QShortcut", "Space", "keySpace"},
    QtDialogText{"QShortcut", "Esc", "keyEsc"},
    QtDialogText{"QShortcut", "Tab", "keyTab"},
    QtDialogText{"QShortcut", "Backspace", "keyBackspace"},
    QtDialogText{"QShortcut", "Return", "keyEnter"},
    QtDialogText{"QShortcut", "Enter", "keyEnter"},
    QtDialogText{"QShortcut", "Ins", "keyInsert"},
    QtDialogText{"QShortcut", "Del", "keyDelete"},
    QtDialogText{"QShortcut", "Home", "keyHome"},
    QtDialogText{"QShortcut", "End", "keyEnd"},
    QtDialogText{"QShortcut", "Left", "keyLeft"},
    QtDialogText{"QShortcut", "Right", "keyRight"},
    QtDialogText{"QShortcut", "Up", "keyUp"},
    QtDialogText{"QShortcut", "Down", "keyDown"},
    QtDialogText{"QShortcut", "PgUp", "keyPageUp"},
    QtDialogText{"QShortcut", "PgDown", "keyPageDown"},
};

// The table as a hash from context and source text, joined by the character U+001F, to the
// catalogue key. The separator keeps the two halves apart: without it, "QFile" with "DialogOpen"
// and "QFileDialog" with "Open" would make the same entry. The context has to be part of it
// because Qt asks for the same source under several contexts, such as "Portrait" for the preview
// dialog and for the page setup widget, and a row answers for its own context alone.
const QHash<QString, QString>& keyOfText()
{
    // Filled once, on the first call; the language makes the initialisation of a local static safe
    // when several threads arrive together. The table is a compile-time constant, so it is ready
    // however early that first call comes.
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> made;
        // insert replaces the value of an equal entry, so if a context and source were listed
        // twice, the later row would win without notice. The rows are read as Latin-1 while the
        // lookup reads Qt's strings as UTF-8. The two agree for plain ASCII, which is what the
        // rows hold; a row with an accented letter or a typographic ellipsis would be decoded
        // differently here and not be found.
        for (const QtDialogText& text : qtTexts)
            made.insert(QString::fromLatin1(text.context) + u'\x1f' + QString::fromLatin1(text.source), QString::fromLatin1(text.key));
        return made;
    }();
    return keys;
}

} // namespace

// Hands out a view of the table itself, in its written order, not a copy. The array and its string
// literals live as long as the program, so a caller may keep the span without owning anything.
// Several rows may carry one key, as "Back" and "Go back" both do with "back", so the keys seen
// while walking it are not unique.
std::span<const QtDialogText> qtDialogTexts()
{
    return qtTexts;
}

// Looks for an exact match, case and "&" included: in the "QPlatformTheme" context "&Yes" gives
// "yes", while "Yes" without the accelerator gives none. That is why the table lists both "&Open"
// and "Open" for the file dialog. The answer is a key and not yet a translation; whether the
// catalogue has words for it in the current language is settled later, in translate.
std::optional<QString> qtDialogTextKey(const char* context, const char* source)
{
    // translate hands its pointers on without a check of its own, so a null context or text has to
    // end here. It counts as a text without a key, not as an error.
    if (!context || !source)
        return std::nullopt;
    // The lookup string must be put together just as keyOfText does it: context, separator,
    // source. A change to one of the two without the other would make each lookup miss, and the
    // dialogs would quietly fall back to Qt's own words.
    const auto found = keyOfText().constFind(QString::fromUtf8(context) + u'\x1f' + QString::fromUtf8(source));
    // Both calls return the same static hash, so the iterator found and this end belong to one
    // container and may be compared.
    if (found == keyOfText().cend())
        return std::nullopt;
    return *found;
}

// Qt calls this for each text it wants translated, including those of widgets that have nothing to
// do with the table, so most of the steps are ways to decline. The order matters: English leaves
// first, then the layout direction is answered, which has no row in the table, and only then is a
// key looked up and its translation weighed. Declining returns a null string; a string that was
// empty but not null would be taken as the translation and leave a blank label.
QString QtDialogTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    // One context and source has one answer, whatever the disambiguation. The count is ignored
    // too, so there are no plural forms here; it has nothing to do with the "n" placeholder filled
    // in below, which stands for Qt's "%1".
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    // In English nothing is answered, not even the layout direction, so Qt's wording stays as it
    // is, accelerators included. The catalogue's English may differ from Qt's: "Parent Directory"
    // and "Go to the parent directory" share one key and could not both keep their wording if the
    // catalogue answered.
    if (kv::interfaceLanguage() == u"en")
        return {};
    // Qt lays its widgets out by this answer when the language changes.
    if (context && sourceText && std::strcmp(context, "QGuiApplication") == 0 && std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
        return kv::interfaceReadsDariNames() ? QStringLiteral("RTL") : QStringLiteral("LTR");
    // A text without a row ends here with a null answer. "OK" in the context "QMessageBox" is one:
    // the table has that button under "QPlatformTheme" and "QDialogButtonBox".
    const std::optional<QString> key = qtDialogTextKey(context, sourceText);
    if (!key)
        return {};
    // The placeholder is filled with the literal characters "%1", not with a value, because Qt
    // inserts the value itself after translation. For "%1 File" a catalogue text of the form "{n}
    // ..." becomes "%1 ...", and Qt then puts the file's suffix in its place. A translation that
    // lacks the "{n}" would leave Qt with no place for the value.
    const QString text = kv::t(*key, {{QStringLiteral("n"), QStringLiteral("%1")}});
    // A text the catalogue has only in English leaves Qt's own.
    const QString english = BuiltinCatalogue::instance().ownText(QStringLiteral("en"), *key);
    // Three answers count as "no translation": an empty text, the key itself, and the catalogue's
    // English. The English text is filled in the same way before comparing, since "{n} File" would
    // otherwise differ from "%1 File" and pass for a translation. It also means that a genuine
    // translation spelt exactly like the English, or like its key, is declined; Qt's source or
    // another translator then supplies the words. For "Print all", whose key is "qtAllPages", Qt's
    // wording therefore stays, not the catalogue's English for that key.
    if (text.isEmpty() || text == *key || text == kv::fillPlaceholders(english, {{QStringLiteral("n"), QStringLiteral("%1")}}))
        return {};
    return text;
}
