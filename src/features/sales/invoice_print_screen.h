#pragma once

#include "features/sales/invoice_print_state.h"
#include "features/sales/sales_environment.h"

#include <QBuffer>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPdfDocument;
class QPdfView;
class QToolButton;
class QVBoxLayout;

// "/sales/:id/print": the invoice's document previewed on an 80 mm roll or A4 in a chosen
// language, printed, saved or shared. The load gives up after 10 s on the timer it is given.
class InvoicePrintScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoadLimitMs = 10000;
    // Runs work after ms in context's thread unless context is gone; a test holds the calls.
    using After = std::function<void(QObject* context, int ms, std::function<void()> work)>;

    InvoicePrintScreen(SalesEnvironment env, QString id, After after = {}, QWidget* parent = nullptr);
    ~InvoicePrintScreen() override;

    InvoicePrintState& state() { return m_state; }
    int builds() const { return m_builds; }
    const QByteArray& previewBytes() const { return m_previewBytes; }

    void startLoad();
    void setPaper(const QString& paper);
    void setLanguage(const QString& code);
    // The document for the screen's paper and language, or the given format.
    pdf::Document generateDocument(const std::optional<PageFormat>& format = std::nullopt);
    QByteArray generatePdf(const std::optional<PageFormat>& format = std::nullopt);
    void doPrint();
    void doSavePdf();
    // The written file, or none after a failure (said so).
    std::optional<QString> doShare();

private:
    void render();
    QString interfaceLanguage() const;
    QList<struct PreviewLanguage> activeLanguages() const;

    SalesEnvironment m_env;
    QString m_id;
    After m_after;
    InvoicePrintState m_state;
    int m_loadRound = 0;
    int m_builds = 0;
    QByteArray m_previewBytes;
    QString m_previewKey;
    QVBoxLayout* m_root = nullptr;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_body;
    QString m_bodyKey;
    QBuffer m_buffer;
    QPdfDocument* m_document = nullptr;
};
