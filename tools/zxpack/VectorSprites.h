#pragma once
// Sprites of kind "vector" and "skeleton" in a project: their JSON read into the bytes that
// their "SPRT" entries carry from word 18.
#include <json-c/json.h>

#include <string>

struct ProjectSprite;

// The vector sprite described by root: shapes (points in pixels, triangles given), bitmaps
// (PNG files) and frames of display objects, encoded in twips.
bool VectorSprite_Read(json_object* root, const std::string& folder, ProjectSprite* sprite, std::string* error);
// The skeleton sprite described by root: the "skeleton" JSON, "atlas" text and "page" PNG
// files, with the JSON and atlas scrambled.
bool SkeletonSprite_Read(json_object* root, const std::string& folder, ProjectSprite* sprite, std::string* error);
