/* An empty library: the POS4000 set's companions, which its callers link but never call. */
