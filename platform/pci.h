// PCI configuration space and device registers, through the kernel's sysfs view of the bus.
// PCI addresses are bus << 8 | device << 3 | function (domain 0).
#pragma once

#include <cstdint>

bool Platform_Pci_Available();
// 0xFFFFFFFF when there is no such device or register.
uint32_t Platform_Pci_Config_Read_Long(uint32_t pci_address, uint32_t reg);
// The PCI address of the index-th device with those ids, or -1.
int Platform_Pci_Find_Device(uint32_t vendor, uint32_t device, uint32_t index);
// Maps size bytes of the device's memory window that starts at physical address base; the
// accessors below reach only that window (reads outside it give all ones, writes are dropped).
bool Platform_Pci_Map_Memory(uint32_t pci_address, uint32_t base, uint32_t size);
uint8_t Platform_Pci_Read_Char(uint32_t address);
uint16_t Platform_Pci_Read_Short(uint32_t address);
uint32_t Platform_Pci_Read_Long(uint32_t address);
void Platform_Pci_Write_Char(uint32_t address, uint8_t value);
void Platform_Pci_Write_Short(uint32_t address, uint16_t value);
void Platform_Pci_Write_Long(uint32_t address, uint32_t value);
