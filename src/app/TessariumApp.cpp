#include "TessariumApp.h"

static CTessariumApp* g_app = nullptr;

CTessariumApp& App() { return *g_app; }
bool HasApp() { return g_app != nullptr; }

CTessariumApp::CTessariumApp() { g_app = this; }

CTessariumApp::~CTessariumApp()
{
    if (g_app == this)
        g_app = nullptr;
}

// Start-up and login are completed by the login dialog work.
bool CTessariumApp::InitInstance() { return false; }
void CTessariumApp::ReadSettings() {}
bool CTessariumApp::Login() { return false; }
