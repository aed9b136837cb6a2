#pragma once

class AppDatabase;

// The language chip of the first screens: the interface moves to the next active language of
// the open business, which remembers it in the preference "app_locale".
void cycleToNextLocale(AppDatabase* db);
