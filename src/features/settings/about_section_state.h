#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The about tab's content without widgets: one document per language, compiled into the program,
// and the maker's two contact links.

struct _AboutBlock {
    QString heading;
    QStringList paragraphs;
    QStringList pills;
    QStringList after;
};

struct _AboutDoc {
    QString title;
    QStringList paragraphs;
    QList<_AboutBlock> blocks;
    QString closing;
};

// The document of the language, the English one for a language without its own.
const _AboutDoc& aboutDocFor(const QString& languageCode);
// The language codes that have a document of their own ("en", "ps", "fa").
QStringList aboutDocLanguages();
// The maker's web site and e-mail address.
QString aboutSiteAddress();
QString aboutMailAddress();

// The tenant as the about card shows it: "—" when there is none.
QString aboutTenantText(const QString& tenantId);

// One run of a paragraph: plain or bold.
struct AboutSpan {
    QString text;
    bool bold = false;
    bool operator==(const AboutSpan&) const = default;
};
// The runs of a text whose bold parts stand between pairs of "**": each shortest run of at
// least one character that crosses no line break; a lone "**" stays as written.
QList<AboutSpan> _aboutBoldSpans(const QString& text);

// The link the system is asked to open for an address: a web address as it is, an e-mail
// address as a new message; empty when it does not parse.
QString aboutLinkFor(const QString& address);
