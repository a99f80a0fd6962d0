#pragma once
// Every module's components and asset loaders, registered once per process.
namespace murkel {
void RegisterAllComponents();
}
