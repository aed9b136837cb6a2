#include "ui/widgets/document_preview/desktop_file_handler.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

class DesktopFileHandler : public SystemFileHandler {
public:
    // A local file URI built from our own path: nothing a stored row says reaches a command line.
    bool openWithSystemApp(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    void copyToClipboard(const QString& text) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

} // namespace

std::shared_ptr<SystemFileHandler> desktopFileHandler()
{
    return std::make_shared<DesktopFileHandler>();
}
