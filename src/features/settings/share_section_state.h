#pragma once

#include <QList>
#include <QString>

// The share page's data: the maker's recommendation message in English, Pashto and Dari, the
// sales department's number and the links built from them. It reads no business data.

// The sales department's number, written in international form with spaces.
QString salesPhoneNumber();
// The number with every character but 0 to 9 dropped.
QString _salesDigits(const QString& number);

// The message for "en", "ps" or "fa"; any other code gets the English one.
QString shareMessageFor(const QString& languageCode);

// A contact chip: its label (a translation key, or a service's name shown as written), whether
// the label is a key, and the link it opens.
struct SalesContactLink {
    QString label;
    bool translated = false;
    QString link;
};
// Call (the number as written), WhatsApp and Telegram (its digits), in that order.
QList<SalesContactLink> salesContactLinks(const QString& number);

// WhatsApp's click-to-chat link carrying the message, percent-encoded as one component.
QString whatsAppShareLink(const QString& message);
// The mail client's new message with the text as its body: the desktop's way to hand a text
// to another application.
QString otherAppShareLink(const QString& message);
