#pragma once

#include <QString>

#include <functional>
#include <optional>

// Whether the program offers "Link to the cloud" for the open business: a cloud service is
// configured, the business is not linked yet and an administrator is signed in.
bool cloudLinkOffered();

// The link request of the dashboard's sync card and the settings' sync page: the application
// notifier's link with the cloud, done with the refusal in the user's language (the service's
// own words when it sent some), or nothing once linked.
void linkOpenBusinessToCloud(const QString& email, const QString& password, std::function<void(std::optional<QString>)> done);

// The refusals the link gives, in the user's language; other texts (the service's) as they are.
QString cloudLinkRefusalText(const QString& refusal);
