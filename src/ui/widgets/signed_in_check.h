#pragma once

#include "session/signed_in.h"

#include <functional>
#include <optional>

// Who is signed in at the moment a shared control reads or writes; none while nobody is. Asked
// anew each time, so a sign-out while the control is open is seen at the next write.
using WhoIsSignedIn = std::function<std::optional<SignedIn>()>;

// The application's own sign-in.
WhoIsSignedIn applicationSignIn();

// Who writes, or none with the refusal shown to the user: nothing may be written then. An unset
// who counts as nobody.
std::optional<SignedIn> signedInOrRefuse(const WhoIsSignedIn& who);
