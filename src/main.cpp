#include "app/ERPSMSMain.h"
#include "platform/ui/Application.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TfrmKSNERPSMSMain window;
    window.show();
    return Application::exec();
}
