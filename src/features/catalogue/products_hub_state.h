#pragma once

#include <QList>
#include <QString>

struct CatalogueSwitches;

// One tab of the products hub as the switches decide it; the rights decide later whether it shows.
struct ProductsHubTab {
    QString key;       // translation key of the label, also the tab's name
    QString module;    // the permission module the tab's screen runs in
    char action = 'v'; // needed besides viewing the module
    QString screen;    // the registered screen that builds the body
    QString location;  // the route of that screen, for its placeholder title
    QString icon;      // theme icon name

    bool operator==(const ProductsHubTab&) const = default;
};

// The hub's tabs in their fixed order: the IMEI, category, manufacturer and brand tabs follow
// their switches.
QList<ProductsHubTab> productsHubTabs(const CatalogueSwitches& switches);

// The switches the hub is laid out by: a change of any other setting keeps the opened tabs.
bool sameHubSwitches(const CatalogueSwitches& a, const CatalogueSwitches& b);
