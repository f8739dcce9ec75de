#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// The five layout interfaces of KestuEngine.UI and calls that dispatch
// through an element's implementation of them. Axes: 0 width, 1 height.
// A negative provider value leaves that size to the other providers on the
// object. Main thread.
namespace KestuEngine::UI
{
VurdelClass* LayoutProviderClass();     // ILayoutProvider
VurdelClass* LayoutDriverClass();       // ILayoutDriver
VurdelClass* LayoutGroupDriverClass();  // ILayoutGroupDriver : ILayoutDriver
VurdelClass* LayoutSelfDriverClass();   // ILayoutSelfDriver : ILayoutDriver
VurdelClass* LayoutSkipClass();         // ILayoutSkip

void LayoutProvider_ComputeWidthInputs(VurdelObject* provider);
void LayoutProvider_ComputeHeightInputs(VurdelObject* provider);
float LayoutProvider_get_widthMinimum(VurdelObject* provider);
float LayoutProvider_get_widthPreferred(VurdelObject* provider);
float LayoutProvider_get_widthFlexible(VurdelObject* provider);
float LayoutProvider_get_heightMinimum(VurdelObject* provider);
float LayoutProvider_get_heightPreferred(VurdelObject* provider);
float LayoutProvider_get_heightFlexible(VurdelObject* provider);
int32_t LayoutProvider_get_providerPriority(VurdelObject* provider);

void LayoutDriver_ApplyWidth(VurdelObject* driver);
void LayoutDriver_ApplyHeight(VurdelObject* driver);

bool LayoutSkip_get_skipsLayout(VurdelObject* skip);
}
