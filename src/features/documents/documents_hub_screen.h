#pragma once

#include "features/documents/documents_environment.h"

#include <QWidget>

class TabHubShell;

// "/documents": the documents, their categories and the account attachments as three tabs, each
// shown only to a user who may view its module.
class DocumentsHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsHubScreen(DocumentsEnvironment env, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
