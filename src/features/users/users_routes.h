#pragma once

// Puts the sign-in, registration, business set-up, roles and staff screens on their routes.
void registerUsersScreens();
