#pragma once

#include "session/signed_in.h"
#include "ui/shell/screen_registry.h"

#include <functional>
#include <optional>

// Builds a writing screen for whoever is signed in. The router sends every visit without a
// sign-in to the sign-in page; should a build still come while nobody is signed in, a page
// says so in place of the screen and nothing of the screen runs.
using SignedInScreenBuilder = std::function<QWidget*(const RouteMatch&, const SignedIn&)>;
ScreenBuilder signedInScreen(SignedInScreenBuilder build);

// Who is signed in, for a form a screen opens by itself (the quick-add forms); none, with the
// refusal shown, while nobody is.
std::optional<SignedIn> signedInForForm();
