#pragma once

class Router;
class RouterAuthNotifier;

// The workspace's one router, built on first read and kept for the rest of the run, across
// business switches. It starts at "/dashboard" (the redirect decides where that lands),
// re-runs the redirect whenever the sign-in state changes, empties the back history whenever
// nobody is signed in, and records every location it reaches in that history.
Router& routerProvider();

// The sign-in facts the router's redirect reads; follows authStateProvider.
RouterAuthNotifier& routerAuthNotifier();
