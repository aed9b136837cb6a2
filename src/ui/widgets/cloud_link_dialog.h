#pragma once

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Links the open business with the cloud: done gets the words of a refusal, or nothing once linked.
using CloudLinkRequest
    = std::function<void(const QString& email, const QString& password, std::function<void(std::optional<QString> error)> done)>;

// "Link to the cloud": the cloud account's e-mail and password, sent by link; a refusal is shown
// under the fields and the dialog stays open, a link closes it with a notification.
QDialog* makeCloudLinkDialog(QWidget* context, CloudLinkRequest link);
// Opens it over context without waiting.
void openCloudLinkDialog(QWidget* context, CloudLinkRequest link);
