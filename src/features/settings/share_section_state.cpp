/*
 * Turns fixed texts and the sales number into the share message and the links around it.
 * shareMessageFor() picks a template by language and fill() puts the contact details into it; the
 * link functions then encode a message or reduce the number to what each service takes. The
 * functions keep no state, so the same input gives the same result.
 */
#include "features/settings/share_section_state.h"

#include <QUrl>

namespace {

const char* const kSite = "https://kestrovan.example";
const char* const kDownload = "https://kestrovan.example/download";
const char* const kMail = "sales@kestrovan.example";

// Each replace() changes every occurrence and does nothing when its placeholder is absent, as with
// {ltr} in the English text. {ltr} opens a directional isolate that {end} closes, so a template
// needs both or neither. The templates are decoded as UTF-8 because they hold Pashto and Dari.
QString fill(const char* text)
{
    return QString::fromUtf8(text)
        .replace(QStringLiteral("{download}"), QString::fromLatin1(kDownload))
        .replace(QStringLiteral("{site}"), QString::fromLatin1(kSite))
        .replace(QStringLiteral("{mail}"), QString::fromLatin1(kMail))
        .replace(QStringLiteral("{phone}"), salesPhoneNumber())
        // The number kept left to right inside a right-to-left sentence.
        .replace(QStringLiteral("{ltr}"), QString(QChar(0x2066)))
        .replace(QStringLiteral("{end}"), QString(QChar(0x2069)));
}

} // namespace

QString salesPhoneNumber()
{
    return QStringLiteral("+93 700 000 000");
}

QString _salesDigits(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        // Only ASCII digits pass, where QChar::isDigit() would also let Arabic-Indic ones through:
        // "+12 (3)4" becomes "1234".
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString shareMessageFor(const QString& languageCode)
{
    // The whole code must match, so "ps_AF" or "PS" ends with the English text.
    if (languageCode == u"ps")
        return fill("زه کستروان درته وړاندیز کوم: د دوکانونو او شرکتونو لپاره د محاسبې او سوداګرۍ د مدیریت سیستم.\n\n"
                    "پلور، پېرود، ګدام، لګښتونه، بانک، پېرودونکي، عرضه کوونکي او مالي راپورونه په یوه ځای کې، په موبایل او "
                    "کمپیوټر، په انګلیسي، پښتو او دري ژبو؛ ستاسو معلومات ستاسو د وسیلو ترمنځ همغږي پاتې کېږي.\n\n"
                    "ښکته کول: {download}\n\n"
                    "وېبپاڼه: {site}\nبرېښنالیک: {mail}\n\n"
                    "د پلور څانګه: {ltr}{phone}{end} (تلیفون، واټس اپ، ټیلیګرام)");
    if (languageCode == u"fa")
        return fill("کستروان را به شما پیشنهاد می‌کنم: سیستم حسابداری و مدیریت تجارت برای دوکان‌ها و شرکت‌ها.\n\n"
                    "فروش، خرید، موجودی، مصارف، بانک، مشتریان، تأمین‌کنندگان و گزارش‌های مالی در یک جا، روی موبایل و "
                    "کمپیوتر، به زبان‌های انگلیسی، پشتو و دری؛ معلومات شما میان دستگاه‌های‌تان هماهنگ می‌ماند.\n\n"
                    "دانلود: {download}\n\n"
                    "وب‌سایت: {site}\nایمیل: {mail}\n\n"
                    "بخش فروش: {ltr}{phone}{end} (تلفن، واتس‌اپ، تلگرام)");
    return fill("I recommend Kestrovan ERP, an accounting and business-management system for shops and companies.\n\n"
                "Sales, purchases, inventory, expenses, banking, customers, suppliers and financial reports in one place, "
                "on phone and computer, in English, Pashto and Dari, with your data kept in step between your devices.\n\n"
                "Download: {download}\n\n"
                "Website: {site}\nE-mail: {mail}\n\n"
                "Sales department: {phone} (telephone, WhatsApp, Telegram)");
}

// The share section pairs its icons with this list by index, so the order matters. WhatsApp takes
// the digits alone, while Telegram needs the plus put back: "+12 34" ends in 1234 for one and
// +1234 for the other.
QList<SalesContactLink> salesContactLinks(const QString& number)
{
    const QString digits = _salesDigits(number);
    return {
        {QStringLiteral("call"), true, QStringLiteral("tel:") + number},
        {QStringLiteral("WhatsApp"), false, QStringLiteral("https://wa.me/") + digits},
        {QStringLiteral("Telegram"), false, QStringLiteral("https://t.me/+") + digits},
    };
}

QString whatsAppShareLink(const QString& message)
{
    // Encoding keeps "&", "#" and line breaks from ending or splitting the parameter: "a & b"
    // becomes "a%20%26%20b". The result is pure ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("https://wa.me/?text=") + QString::fromLatin1(QUrl::toPercentEncoding(message));
}

QString otherAppShareLink(const QString& message)
{
    // No recipient stands before the "?", so the user picks one in the mail client.
    return QStringLiteral("mailto:?body=") + QString::fromLatin1(QUrl::toPercentEncoding(message));
}
