#pragma once

class QObject;

// Keeps the application's layout direction in step with the interface language: right to
// left for Pashto and Dari. Active languages are not known before a business is open, so the
// built-in rule for that case applies. Stops when context goes away.
void followInterfaceLanguageDirection(QObject* context);
