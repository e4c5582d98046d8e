// The precompiled headers of its kind are what this target is for; it compiles no code of its own.
