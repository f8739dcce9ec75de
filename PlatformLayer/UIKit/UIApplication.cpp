#include "PlatformLayer/UIKit/UIApplication.h"

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication application;
    return application;
}
