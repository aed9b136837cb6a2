#pragma once

#include "features/documents/documents_environment.h"

// The documents environment of the running application.
DocumentsEnvironment applicationDocumentsEnvironment(const SignedIn& who);
// Registers the documents hub of "/documents" by name.
void registerDocumentsScreens();
