#pragma once
// What a reader gives back of a project that WriteDataFile wrote: a NewDir equal to the
// tab name means "no NewDir", and the extractor keeps three characters of the type.
#include "DataFile.h"

inline orbelin::ProjectData AsReadBack(orbelin::ProjectData project, orbelin::ReaderVariant variant)
{
    for (orbelin::ListType& tab : project.tabs) {
        if (tab.NewDir == tab.TabName)
            tab.NewDir.clear();
        if (variant == orbelin::ReaderVariant::Extractor && tab.CompType.size() > 3)
            tab.CompType.resize(3);
    }
    return project;
}
